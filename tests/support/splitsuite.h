// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A slow suite runs as several ctest entries side by side (kavelo_add_test SPLIT): each entry
// named after one of its functions runs that function alone, and the suite's own entry runs
// every other function, told which to leave out by the environment variable
// KAVELO_TEST_EXCEPT (function names, comma-separated). Run by hand, the suite runs everything.

#include <QCoreApplication>
#include <QMetaMethod>
#include <QStringList>
#include <QTest>

inline int runSuite(QObject& suite, int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QStringList except = qEnvironmentVariable("KAVELO_TEST_EXCEPT").split(u',', Qt::SkipEmptyParts);
    if (!except.isEmpty()) {
        // QtTest's test functions: private slots without parameters, other than its hooks.
        static const QStringList hooks{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                       QStringLiteral("init"), QStringLiteral("cleanup")};
        const QMetaObject* meta = suite.metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            const QString name = QString::fromLatin1(method.name());
            if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
                && method.parameterCount() == 0 && !name.endsWith(QLatin1String("_data")) && !hooks.contains(name)
                && !except.contains(name))
                args << name;
        }
    }
    return QTest::qExec(&suite, args);
}

// QTEST_GUILESS_MAIN for a suite that may be split.
#define KAVELO_SPLIT_GUILESS_MAIN(TestObject)                                                                          \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);                                                         \
        TestObject suite;                                                                                              \
        return runSuite(suite, argc, argv);                                                                            \
    }
