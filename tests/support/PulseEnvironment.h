#pragma once
// A PulseAudio of the test program alone: a private runtime folder, its null
// sink as the only output, ended with the program however it ends. A test program
// that plays sound installs it once:
//   ::testing::AddGlobalTestEnvironment(new TPulseEnvironment);

#include <QProcess>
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
    std::unique_ptr<QProcess> m_pulse;
};
