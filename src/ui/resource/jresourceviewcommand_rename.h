#pragma once

#include "ui/resource/jresourceviewcommand.h"

// Renames a list: redo stores the new name, undo the one stored before.
class JResourceViewRenameCommand : public JResourceViewCommand {
public:
    JResourceViewRenameCommand(JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data);
    void redo() override;
    void undo() override;
};
