#pragma once
// A cell of an edited grid whose typed value was refused gets the cursor
// back, so the operator corrects it where he typed it. The grid first moves
// on from the closed editor (Tab, Enter); the cursor returns after that.

#include <QString>

class EditableDataGrid;

void ReturnToCell(EditableDataGrid *grid, int row, const QString &field);
