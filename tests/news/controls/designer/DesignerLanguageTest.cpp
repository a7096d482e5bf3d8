// The designer plugin speaks the user's language: its catalogue is found
// from the plugin's own file, as it is in the build tree and when installed.
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QLocale>
#include <QPluginLoader>

#include <gtest/gtest.h>

TEST(DesignerLanguage, TheWidgetBoxEntriesAreInTheUsersLanguage)
{
    // Before the plugin is loaded, as a German desktop starts the designer.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The build's plugin, or an installed one the package test names.
    const QString plugin
        = qEnvironmentVariable("KELVO_DESIGNER_PLUGIN", QStringLiteral(KELVO_DESIGNER_PLUGIN));
    QPluginLoader loader(plugin);
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    ASSERT_TRUE(collection) << loader.errorString().toStdString();
    QStringList tips;
    for (QDesignerCustomWidgetInterface* w : collection->customWidgets()) {
        tips << w->toolTip();
        // The group is a name the widget box keeps, in every language.
        EXPECT_EQ(w->group(), "Kelvo Controls");
    }
    EXPECT_TRUE(tips.contains(QStringLiteral("Gleitende Listbox"))) << tips.join(" | ").toStdString();
    EXPECT_TRUE(tips.contains(QStringLiteral("Bildercontainer"))) << tips.join(" | ").toStdString();
}
