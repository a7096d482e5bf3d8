#pragma once
// Forms read as a program reads them at run time, with the build's plugin.

#include <QBuffer>
#include <QUiLoader>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<QWidget> LoadForm(const QByteArray& Ui)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QStringLiteral(KELVO_DESIGNER_PLUGIN_DIR));
    QBuffer buffer;
    buffer.setData(Ui);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    EXPECT_TRUE(form) << loader.errorString().toStdString();
    return form;
}
