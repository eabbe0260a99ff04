#pragma once

#include "ui/resource/jresourceviewcommand.h"

// Copies a list with all its slots: redo shows the copy at the end of the lists (the same copy
// entry and key after an undo, with a fresh copy of the source's slots), undo takes it out.
class JResourceViewDuplicateCommand : public JResourceViewCommand {
public:
    JResourceViewDuplicateCommand(JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data);
    void redo() override;
    void undo() override;
};
