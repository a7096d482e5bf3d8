// The list box on a design surface and the properties form files and the
// form designer read and write.

#include "listbox/VorevAvuLuxSmoothListBox.h"

#include "drawing/VorevAvuGDIPPictureContainerControl.h"

#include <algorithm>

namespace {
// An ordinal read from a form, kept inside the enumeration's range.
template <typename E> E FromOrdinal(int V, E Last)
{
    // A value past either end takes the nearest end: with a Last of ordinal 2, 7 becomes 2 and -1
    // becomes 0. Last has to be the enumerator with the highest ordinal, as nothing above it can
    // be set through here.
    return E(std::clamp(V, 0, int(Last)));
}
} // namespace

void TVorevAvuLuxSmoothListBox::SetShowDetailClickOrdinal(int V)
{
    SetShowDetailClick(FromOrdinal(V, TVorevAvuLuxSmoothListBoxShowDetailClick::sdOnDetailImageDblClick));
}

void TVorevAvuLuxSmoothListBox::SetShowDetailKeyOrdinal(int V)
{
    SetShowDetailKey(FromOrdinal(V, TVorevAvuLuxSmoothListBoxShowDetailKey::dkReturn));
}

void TVorevAvuLuxSmoothListBox::SetSelectionModeOrdinal(int V)
{
    SetSelectionMode(FromOrdinal(V, TVorevAvuLuxSmoothListBoxSelectionMode::sPersistSelectionAlways));
}

void TVorevAvuLuxSmoothListBox::SetCategoryTypeOrdinal(int V)
{
    SetCategoryType(FromOrdinal(V, TVorevAvuLuxSmoothListBoxCategoryType::custom));
}

// The name is kept even when no container is found under it; the present container then stays, and
// showEvent tries the name again. An empty name drops the container.
void TVorevAvuLuxSmoothListBox::SetPictureContainerName(const QString& V)
{
    FPictureContainerName = V;
    if (V.isEmpty())
        SetPictureContainer(nullptr);
    else if (TGDIPPictureContainer* found = FindPictureContainer(this, V))
        SetPictureContainer(found);
}

void TVorevAvuLuxSmoothListBox::showEvent(QShowEvent* Event)
{
    TCustomControl::showEvent(Event);
    // Searches again while the container is missing or bears another name, as when the name was
    // set before the container existed. Once the two agree, later shows skip the search.
    if (!FPictureContainerName.isEmpty()
        && (!FPictureContainer || FPictureContainer->objectName() != FPictureContainerName))
        SetPictureContainerName(FPictureContainerName);
}

// The header and footer properties keep no state of their own, so FHeader and FFooter must exist
// before any of them is called.
QString TVorevAvuLuxSmoothListBox::HeaderCaption() const
{
    return FHeader->Caption();
}
void TVorevAvuLuxSmoothListBox::SetHeaderCaption(const QString& V)
{
    FHeader->SetCaption(V);
}
bool TVorevAvuLuxSmoothListBox::HeaderVisible() const
{
    return FHeader->Visible();
}
void TVorevAvuLuxSmoothListBox::SetHeaderVisible(bool V)
{
    FHeader->SetVisible(V);
}
int TVorevAvuLuxSmoothListBox::HeaderHeight() const
{
    return FHeader->Height();
}
void TVorevAvuLuxSmoothListBox::SetHeaderHeight(int V)
{
    FHeader->SetHeight(V);
}
QString TVorevAvuLuxSmoothListBox::FooterCaption() const
{
    return FFooter->Caption();
}
void TVorevAvuLuxSmoothListBox::SetFooterCaption(const QString& V)
{
    FFooter->SetCaption(V);
}
bool TVorevAvuLuxSmoothListBox::FooterVisible() const
{
    return FFooter->Visible();
}
void TVorevAvuLuxSmoothListBox::SetFooterVisible(bool V)
{
    FFooter->SetVisible(V);
}
int TVorevAvuLuxSmoothListBox::FooterHeight() const
{
    return FFooter->Height();
}
void TVorevAvuLuxSmoothListBox::SetFooterHeight(int V)
{
    FFooter->SetHeight(V);
}

void TVorevAvuLuxSmoothListBox::SetDesignTime(bool Value)
{
    if (FDesignTime == Value)
        return;
    FDesignTime = Value;
    // The timer is switched opposite to design mode: it is off while designing and on again
    // afterwards.
    FSmoothTimer->SetEnabled(!Value);
    Changed();
}

void TVorevAvuLuxSmoothListBox::SetDesignerPlaced(bool Value)
{
    // False changes nothing, so it does not undo an earlier true; true discards the items already
    // there.
    if (!Value)
        return;
    SetDesignTime(true);
    // Clearing and the 21 adds share one update; leaving before EndUpdate would keep it open.
    FItems->BeginUpdate();
    FItems->Clear();
    for (TVorevAvuLuxSmoothListBoxHeaderFooter* part : { FFooter.get(), FHeader.get() }) {
        part->SetCaption(part == FHeader.get() ? QStringLiteral("Header") : QStringLiteral("Footer"));
        part->Font()->SetSize(10);
        part->Font()->SetColor(clWhite);
    }
    for (int i = 0; i < 21; ++i)
        FItems->Add();
    FItems->EndUpdate();
    SetComponentStyle(TKelvoStyle::tsOffice2007Luna);
}
