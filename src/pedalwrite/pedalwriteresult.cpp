// What a run tells the user afterwards: the same sentences in the window and on the terminal.
#include "pedalwrite/pedalwrite.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace pedalwrite {
namespace {
// The texts of this file, in the "pedalwrite" context of the translations.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(pedalwrite)
};

// Names go into rich text HTML-escaped, so a loop name holding < or & cannot turn into markup;
// plain text keeps them as they are.
QString nameOf(const stSlotResult& slot, bool bRich)
{
    return bRich ? slot.strName.toHtmlEscaped() : slot.strName;
}

// A slot without a name is shown by number only ("slot 3"), otherwise as "slot 3 (Name)".
QString slotWords(const stSlotResult& slot, bool bRich)
{
    return slot.strName.isEmpty() ? Texts::tr("slot %1").arg(slot.iSlot)
                                  : Texts::tr("slot %1 (%2)").arg(slot.iSlot).arg(nameOf(slot, bRich));
}
} // namespace

// Sorts its own copy (the list comes by value) and folds each run of consecutive numbers into one
// range: 1, 2, 3, 4, 7, 9, 10 gives "1–4, 7, 9–10". A repeated number breaks a run and shows
// twice: 2, 2, 3 gives "2, 2–3". No slots gives the translated "none".
QString slotRanges(QList<int> lstSlots)
{
    std::sort(lstSlots.begin(), lstSlots.end());
    QStringList parts;
    // i is the first number of the current run and j its last; i then jumps past j, so each number
    // lands in exactly one part.
    for (qsizetype i = 0; i < lstSlots.size();) {
        qsizetype j = i;
        while (j + 1 < lstSlots.size() && lstSlots.at(j + 1) == lstSlots.at(j) + 1)
            ++j;
        parts << (i == j ? QString::number(lstSlots.at(i))
                         : QStringLiteral("%1–%2").arg(lstSlots.at(i)).arg(lstSlots.at(j)));
        i = j + 1;
    }
    return parts.isEmpty() ? Texts::tr("none") : parts.join(QStringLiteral(", "));
}

// Unchanged slots are left out: a loop written onto itself or an empty slot emptied changed
// nothing on the pedal.
QList<int> stResult::changedSlots() const
{
    QList<int> changed;
    for (const stSlotResult& slot : slots) {
        if (slot.eOutcome == E_OUTCOME::Written || slot.eOutcome == E_OUTCOME::Emptied)
            changed << slot.iSlot;
    }
    return changed;
}

// True for a result with no slots as well, since all_of holds over an empty range.
bool stResult::allDone() const
{
    return std::all_of(slots.cbegin(), slots.cend(), [](const stSlotResult& slot) {
        return slot.eOutcome == E_OUTCOME::Written || slot.eOutcome == E_OUTCOME::Emptied
            || slot.eOutcome == E_OUTCOME::Unchanged;
    });
}

// Builds at most one line on why the run stopped (card gone before pedal gone before cancelled),
// then the no-room line, the slots not written, and the snapshot line last; an empty list means
// there is nothing to report.
QStringList stResult::problems(bool bRich, bool bCommandLine) const
{
    QStringList lines;
    const auto firstOf = [this](E_OUTCOME eOutcome) -> const stSlotResult* {
        const auto it = std::find_if(slots.cbegin(), slots.cend(),
            [eOutcome](const stSlotResult& slot) { return slot.eOutcome == eOutcome; });
        return it == slots.cend() ? nullptr : &*it;
    };
    // The first NotReached slot in item order is the one the stop sentences name.
    const stSlotResult* notReached = firstOf(E_OUTCOME::NotReached);
    const QString written = slotRanges(changedSlots());
    if (bCardGone) {
        QString line
            = Texts::tr("The memory card was taken out during the copy. Slots written: %1.").arg(written);
        // With the card gone, the interrupted slot's old loop is pointed to in the snapshot, and
        // the not-reached sentence can follow it.
        if (const stSlotResult* cut = firstOf(E_OUTCOME::Interrupted))
            line += QLatin1Char(' ')
                + Texts::tr("Slot %1 was being written; its old loop is kept in the snapshot below.")
                      .arg(cut->strName.isEmpty()
                              ? QString::number(cut->iSlot)
                              : QStringLiteral("%1 (%2)").arg(cut->iSlot).arg(nameOf(*cut, bRich)));
        if (notReached != nullptr)
            line
                += QLatin1Char(' ') + Texts::tr("The slots from %1 on are unchanged.").arg(notReached->iSlot);
        lines << line;
    } else if (bPedalGone) {
        QString line = Texts::tr("The pedal went away during the copy. Slots written: %1.").arg(written);
        // With the pedal gone, an interrupted slot is named with its strWhy, and then the
        // not-reached sentence is left out.
        if (const stSlotResult* cut = firstOf(E_OUTCOME::Interrupted))
            line += QLatin1Char(' ')
                + Texts::tr("Slot %1 was being written: %2.")
                      .arg(cut->strName.isEmpty()
                              ? QString::number(cut->iSlot)
                              : QStringLiteral("%1 (%2)").arg(cut->iSlot).arg(nameOf(*cut, bRich)),
                          cut->strWhy);
        else if (notReached != nullptr)
            line += QLatin1Char(' ') + Texts::tr("The copy stopped before slot %1.").arg(notReached->iSlot);
        lines << line;
    } else if (bCancelled && notReached != nullptr) {
        lines << Texts::tr("The copy was stopped before slot %1. Slots written: %2.")
                     .arg(notReached->iSlot)
                     .arg(written);
    } else if (bCancelled) {
        lines << Texts::tr("The copy was stopped. Slots written: %1.").arg(written);
    }
    // Only the first NoRoom slot is named, by its file name without the folder; in rich text that
    // name is escaped and set in bold.
    if (const stSlotResult* full = firstOf(E_OUTCOME::NoRoom)) {
        const QString file = QFileInfo(full->strFile).fileName();
        const QString shown
            = bRich ? QStringLiteral("<b>") + file.toHtmlEscaped() + QStringLiteral("</b>") : file;
        lines << (bInternalMemory
                ? Texts::tr(
                    "There is not enough space on internal storage to copy the file '%1'. Please free some "
                    "space and try again.")
                : Texts::tr(
                    "There is not enough space on external storage to copy the file '%1'. Please free some "
                    "space and try again."))
                     .arg(shown);
    }
    // Skipped and Failed slots share one heading; NoRoom, Interrupted and NotReached are covered
    // by the sentences above.
    QStringList skipped;
    for (const stSlotResult& slot : slots) {
        if (slot.eOutcome == E_OUTCOME::Skipped)
            skipped << Texts::tr("%1: skipped, %2").arg(slotWords(slot, bRich), slot.strWhy);
        else if (slot.eOutcome == E_OUTCOME::Failed)
            skipped << Texts::tr("%1: %2").arg(slotWords(slot, bRich), slot.strWhy);
    }
    if (!skipped.isEmpty())
        lines << Texts::tr("These slots were not written:") << skipped;
    // The snapshot line is added only when something else was reported, so a run that did
    // everything gives an empty list even when loops were replaced.
    if (!strSnapshotId.isEmpty() && !lines.isEmpty())
        lines << (bCommandLine
                ? Texts::tr("The loops that were replaced are kept in snapshot %1; loopdesk-cli "
                            "restore-snapshot %1 brings them back.")
                : Texts::tr("The loops that were replaced are kept in snapshot %1 of the Pedal "
                            "History, which puts them back."))
                     .arg(strSnapshotId);
    return lines;
}

// Fixed English words, not translated, as the command line prints them; NotReached and any value
// outside the enum fall through to "not reached".
QString outcomeWord(E_OUTCOME eOutcome)
{
    using E = E_OUTCOME;
    switch (eOutcome) {
    case E::Written:
        return QStringLiteral("written");
    case E::Emptied:
        return QStringLiteral("emptied");
    case E::Unchanged:
        return QStringLiteral("unchanged");
    case E::Skipped:
        return QStringLiteral("skipped");
    case E::NoRoom:
        return QStringLiteral("no room");
    case E::Failed:
        return QStringLiteral("failed");
    case E::Interrupted:
        return QStringLiteral("interrupted");
    case E::NotReached:
        break;
    }
    return QStringLiteral("not reached");
}

} // namespace pedalwrite
