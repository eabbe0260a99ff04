#pragma once

#include "ui/resource/jresourceviewcommand.h"

// Adds a new empty list: redo shows the entry with 200 empty slots in rename mode (the same entry
// and key after an undo), undo takes it out.
class JResourceViewCreateCommand : public JResourceViewCommand {
public:
    JResourceViewCreateCommand(JResourceView* pPane, const stUndoData& data);
    void redo() override;
    void undo() override;
};
