/*
 * Teaches QTest how to print CommandLine values and launch results. A failed QCOMPARE then shows
 * the program, each word in brackets, the window state's number and the console need, or the error
 * text, instead of bare bytes.
 */
#pragma once

#include "core/commandlines.h"

#include <QTest>

#include <optional>

// What a launch returns when the program was started.
inline const std::optional<QString> noError;

inline char *toString(const CommandLine &commandLine)
{
    // Both arrays are indexed by the enum's integer value, so each name's position must match that
    // value.
    static const char *const programs[] = {"sampler", "editor"};
    static const char *const consoles[] = {"", ", console wanted", ", console needed"};
    QStringList words;
    for (const QString &word : commandLine.words)
        words.append(u'[' + word + u']');
    return QTest::toString(QStringLiteral("%1: %2 (window state %3%4)")
                                   .arg(QLatin1String(programs[int(commandLine.program)]), words.join(u' '))
                                   .arg(int(commandLine.windowState))
                                   .arg(QLatin1String(consoles[int(commandLine.console)])));
}

inline char *toString(const std::optional<QString> &error)
{
    return QTest::toString(error ? QStringLiteral("error: ") + *error : QStringLiteral("no error"));
}
