#pragma once
// The widget application a fuzz target draws with, made on the first input
// (offscreen unless QT_QPA_PLATFORM says otherwise). Never destroyed: the
// fuzzer ends the process from its exit handlers, after Qt's own globals
// may be gone.

#include <QApplication>

inline QApplication& FuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = { name, nullptr };
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}
