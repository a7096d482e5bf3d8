// GUIDs, reference counting, interface queries and the interface list.

#include "toolsapi/ToolsAPI.h"
#include "classlib/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(Guid, ParsesTheBraceFormAndRejectsMalformedText)
{
    // Parsing in a constant expression lets the compiler check the fields, so a wrong result stops
    // the build before any test runs.
    constexpr TGUID wizard = TGUID::Parse("{B75C0CE0-EEA6-11D1-9504-00608CCBF153}");
    static_assert(wizard.D1 == 0xB75C0CE0 && wizard.D2 == 0xEEA6 && wizard.D3 == 0x11D1);
    // D4 holds the last two groups as bytes in reading order: 95 04, then 00 60 8C CB F1 53. Index
    // 0 is therefore 0x95 and index 7 is 0x53.
    static_assert(wizard.D4[0] == 0x95 && wizard.D4[7] == 0x53);
    EXPECT_EQ(wizard.ToString(), "{B75C0CE0-EEA6-11D1-9504-00608CCBF153}");

    // Braces may be left out as a pair, but an opening one without its partner fails. The fourth
    // text has the right length with a dash in the wrong place, and the fifth ends in G, which is
    // no hex digit.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        { "{ecec33fd-837a-46dc-a0ad-1ffebeea23af}", true },
        { "ECEC33FD-837A-46DC-A0AD-1FFEBEEA23AF", true },
        { "{ECEC33FD-837A-46DC-A0AD-1FFEBEEA23AF", false },
        { "{ECEC33FD837A-46DC-A0AD-1FFEBEEA23AF-}", false },
        { "{ECEC33FD-837A-46DC-A0AD-1FFEBEEA23AG}", false },
        { "", false },
    };
    for (const auto& c : cases) {
        TGUID g;
        EXPECT_EQ(TGUID::FromString(QString::fromLatin1(c.text), g), c.ok) << c.text;
        if (c.ok) {
            // Lower case and missing braces must not change the value, so both accepted spellings
            // equal the interface's own id.
            EXPECT_EQ(g, IOTAProjectMenuContext::IID) << c.text;
        }
    }
}

TEST(Guid, InterfacesHaveDistinctIds)
{
    const TGUID ids[] = { IInterface::IID, IInterfaceList::IID, IOTANotifier::IID, IOTAWizard::IID,
        IOTAMenuWizard::IID, IOTARepositoryWizard::IID, IOTAProject::IID, IOTALocalMenu::IID,
        IOTARezovodIzizuduMenu::IID, IOTAProjectMenuContext::IID, IOTAProjectMenuItemCreatorNotifier::IID,
        IOTAProjectManager::IID, IBorlandIDEServices::IID };
    // A query names the wanted interface by its id alone, so two equal ids could hand out the
    // wrong type. Starting j after i compares each pair once.
    for (size_t i = 0; i < std::size(ids); ++i)
        for (size_t j = i + 1; j < std::size(ids); ++j)
            EXPECT_FALSE(ids[i] == ids[j]) << ids[i].ToString().toStdString();
}

// A wizard with both wizard interfaces over one IOTAWizard (a diamond).
class TBothWizard : public TNotifierObject, public IOTAMenuWizard, public IOTARepositoryWizard {
public:
    // The flag must outlive the object, since the destructor writes to it.
    explicit TBothWizard(bool* freed)
        : FFreed(freed)
    {
    }
    ~TBothWizard() override { *FFreed = true; }
    // An interface has to be listed here to be found by a query. IOTAProject is not, so asking for
    // it fails in the tests below.
    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return QueryInterfaces<IOTAMenuWizard, IOTARepositoryWizard, IOTAWizard, IOTANotifier, IInterface>(
            this, iid, obj);
    }
    QString GetIDString() override { return "Test.Both"; }
    QString GetName() override { return "Both"; }
    TWizardState GetState() override { return wsEnabled; }
    void Execute() override { }
    QString GetMenuText() override { return "Both Menu"; }
    QString GetAuthor() override { return {}; }
    QString GetComment() override { return {}; }
    QString GetPage() override { return "Page"; }
    QIcon GetGlyph() override { return {}; }

private:
    bool* FFreed;
};

TEST(Interfaces, QueryCountsReferencesAndTheLastReleaseFrees)
{
    bool freed = false;
    auto* obj = new TBothWizard(&freed);
    // A new object has no references yet; the first smart pointer takes it to one.
    EXPECT_EQ(obj->RefCount(), 0);
    {
        ComPtr<IOTAWizard> wizard(static_cast<IOTAMenuWizard*>(obj));
        EXPECT_EQ(obj->RefCount(), 1);
        ComPtr<IOTAMenuWizard> menu;
        ComPtr<IOTARepositoryWizard> repo;
        ComPtr<IOTAProject> project;
        ASSERT_TRUE(Supports(wizard, menu));
        ASSERT_TRUE(Supports(wizard, repo));
        EXPECT_FALSE(Supports(wizard, project));
        EXPECT_FALSE(project);
        // wizard, menu and repo hold one reference each. The failed query for project must not add
        // a fourth.
        EXPECT_EQ(obj->RefCount(), 3);
        EXPECT_EQ(menu->GetMenuText(), "Both Menu");
        EXPECT_EQ(repo->GetPage(), "Page");
        // Both paths reach the same object.
        EXPECT_EQ(static_cast<IOTAWizard*>(menu.get()), static_cast<IOTAWizard*>(repo.get()));
        EXPECT_EQ(TWizardState(wsEnabled).Value(), 1u);
    }
    // The end of the block dropped all three references, and the last release deleted the object.
    EXPECT_TRUE(freed);
}

TEST(Interfaces, RegisterPackageWizardWithoutHostReleasesTheWizard)
{
    bool freed = false;
    // The wizard arrives with no references and there is no host to keep it, so the call itself
    // must see to its release or it would leak.
    RegisterPackageWizard(new TBothWizard(&freed));
    EXPECT_TRUE(freed);
}

TEST(InterfaceList, HoldsReferencesAndReportsBadIndexes)
{
    bool freed = false;
    ComPtr<TInterfaceList> list(new TInterfaceList);
    auto* w = new TBothWizard(&freed);
    IInterface* asInterface = static_cast<IOTAMenuWizard*>(w);
    EXPECT_EQ(list->Add(asInterface), 0);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->IndexOf(asInterface), 0);
    // GetAs queries the stored item for the wanted interface and gives an empty pointer if the
    // item lacks it, as with IOTAProject on the next line.
    EXPECT_EQ(list->GetAs<IOTARepositoryWizard>(0)->GetPage(), "Page");
    EXPECT_FALSE(list->GetAs<IOTAProject>(0));
    try {
        list->Get(3);
        FAIL() << "no error for a bad index";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
    EXPECT_FALSE(freed);
    // By now the list holds the last reference, as the pointers returned by GetAs were temporary.
    // Dropping the entry therefore frees the wizard.
    list->Delete(0);
    EXPECT_TRUE(freed);
}

} // namespace
