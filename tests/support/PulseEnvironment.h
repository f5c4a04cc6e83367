#pragma once
// A PulseAudio of the test program alone: a private runtime folder, its null
// sink as the only output, stopped when the program ends. A test program
// that plays sound installs it once:
//   ::testing::AddGlobalTestEnvironment(new TPulseEnvironment);

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

class TPulseEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    qint64 Pid() const;

    std::unique_ptr<QTemporaryDir> m_runtime;
};
