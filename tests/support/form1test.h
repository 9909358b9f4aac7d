#pragma once

#include "form1fixture.h"

#include <QObject>

#include <memory>

// The window's test classes derive from this: every test function gets a fresh Form1Fixture, gone again
// before the next one. A test class that needs more set-up declares its own init() and cleanup() slots
// and calls these from them.
class Form1Test : public QObject
{
    Q_OBJECT

protected slots:
    void init() { m_fixture = std::make_unique<Form1Fixture>(); }
    void cleanup() { m_fixture.reset(); }

protected:
    std::unique_ptr<Form1Fixture> m_fixture;
};
