#pragma once
// A shown window holding one pager, with an event log for its events and
// those of its pages.

#include "tabpager/VorevAvuLuxSmoothTabPager.h"

#include "TestSupport.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagertest {

using Log = std::vector<std::string>;

class PagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(320, 320);
        pager = new TVorevAvuLuxSmoothTabPager(&window);
        pager->SetBounds(0, 0, 300, 300);
        pager->OnChanging = [this](TObject*, int from, int to, bool& allow) {
            log.push_back("Changing " + std::to_string(from) + " " + std::to_string(to));
            allow = allowChange;
        };
        pager->OnChange
            = [this](TObject*) { log.push_back("Change " + std::to_string(pager->ActivePageIndex())); };
        pager->OnTabMoved = [this](TObject*, int from, int to) {
            log.push_back("Moved " + std::to_string(from) + " " + std::to_string(to));
        };
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Showing the window focuses its first control; start without focus.
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
    }

    // Adds a page with a caption and events that log under its caption.
    TVorevAvuLuxSmoothTabPage* AddPage(const QString& caption)
    {
        const int i = pager->AddLuxSmoothTabPage(caption);
        TVorevAvuLuxSmoothTabPage* page = pager->GeTVorevAvuLuxSmoothTabPages(i);
        const std::string name = caption.toStdString();
        page->OnHide = [this, name](TObject*) { log.push_back("Hide " + name); };
        page->OnShow = [this, name](TObject*) { log.push_back("Show " + name); };
        return page;
    }

    // Fixed-length tabs (100 pixels) so positions do not depend on fonts.
    void FixedTabs(TLuxSmoothTabPosition position)
    {
        pager->TabSettings()->SetWidth(100);
        pager->SetTabPosition(position);
    }

    QPoint Centre(int index) const { return pager->GetTabRect(index).ToQRect().center(); }

    QWidget window;
    TVorevAvuLuxSmoothTabPager* pager = nullptr;
    Log log;
    bool allowChange = true;
};

} // namespace pagertest
