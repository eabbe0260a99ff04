#pragma once

#include "ui/resource/jresourceviewcommand.h"

// Deletes a list: redo takes it out with its slot rows, undo shows the same entry at its former
// place, under its former key, with the same rows.
class JResourceViewDeleteCommand : public JResourceViewCommand {
public:
    JResourceViewDeleteCommand(JResourceView* pPane, JTarvoList* pTarvoList, const stUndoData& data);
    void redo() override;
    void undo() override;
};
