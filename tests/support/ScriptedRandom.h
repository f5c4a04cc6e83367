#pragma once
// A generator for tests: plays back the given numbers, then zeros, and
// records the ranges asked for. Needs nothing but platform/, so the games'
// rules tests use it too.

#include "platform/Random.h"

#include <QList>

class TScriptedRandom {
public:
    explicit TScriptedRandom(QList<int> numbers) : m_numbers(std::move(numbers)) {
        SetRandomScript([this](int n) {
            Asked << n;
            return m_numbers.isEmpty() ? 0 : m_numbers.takeFirst();
        });
    }
    ~TScriptedRandom() { SetRandomScript({}); }
    TScriptedRandom(const TScriptedRandom&) = delete; // the script points at this object
    TScriptedRandom& operator=(const TScriptedRandom&) = delete;

    QList<int> Asked;

private:
    QList<int> m_numbers;
};
