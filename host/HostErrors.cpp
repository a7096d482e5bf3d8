/*
 * Gives the host one way to report errors and one guard for running code that may throw. Show
 * picks the outlet in a fixed order: the recorder if one is set, then standard error if chosen,
 * else a message box. Guard turns an exception into text for the caller or for Show, and the hook
 * sends the class library's errors the same way.
 */
#include "HostErrors.h"

#include "classlib/Dialogs.h"
#include "classlib/SysUtils.h"

#include <QMessageBox>
#include <QPointer>

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace kelvo::host {

namespace {
HostErrors::Recorder g_recorder;
ErrorOutput g_output = ErrorOutput::MessageBox;
QPointer<QWidget> g_parent;
bool g_hookInstalled = false;
TExceptionHandler g_previousHook;
} // namespace

HostErrors::Recorder HostErrors::SetRecorder(Recorder r)
{
    // The swap leaves the former recorder in r, so a caller can put it back later.
    std::swap(g_recorder, r);
    return r;
}

void HostErrors::SetOutput(ErrorOutput o)
{
    g_output = o;
}

void HostErrors::SetParentWindow(QWidget* w)
{
    g_parent = w;
}

void HostErrors::Show(const QString& Message)
{
    if (g_recorder) {
        g_recorder(Message);
        return;
    }
    if (g_output == ErrorOutput::StandardError) {
        std::fprintf(stderr, "Error: %s\n", Message.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    QMessageBox::critical(g_parent, QCoreApplication::translate("HostErrors", "Error"), Message);
}

bool HostErrors::Guard(const std::function<void()>& Call, QString* Message)
{
    QString text;
    try {
        Call();
        return true;
    } catch (const Exception& e) {
        text = e.Message();
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QCoreApplication::translate("HostErrors", "An unknown error occurred.");
    }
    if (text.isEmpty())
        text = QCoreApplication::translate("HostErrors", "An unknown error occurred.");
    // The text may point into the module that threw, which can be unloaded while the caller still
    // holds it.
    text = OwnedCopy(text);
    if (Message)
        *Message = text;
    else
        Show(text);
    return false;
}

void HostErrors::InstallExceptionHook()
{
    // A second install would save this hook as its own predecessor, and uninstalling could then
    // not bring back the original handler.
    if (g_hookInstalled)
        return;
    g_previousHook = SetExceptionHandler([](const Exception& e) { Show(e.Message()); });
    g_hookInstalled = true;
}

void HostErrors::UninstallExceptionHook()
{
    if (!g_hookInstalled)
        return;
    SetExceptionHandler(g_previousHook);
    g_previousHook = nullptr;
    g_hookInstalled = false;
}

} // namespace kelvo::host
