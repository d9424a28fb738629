#pragma once

#include <QString>

class QComboBox;
class QListWidget;

namespace hv {

class Database;

// True when an entry equals the text, both without surrounding blanks and
// without regard to letter case.
bool fAlreadyListed(const QComboBox* list, const QString& text);
bool fAlreadyListed(const QListWidget* list, const QString& text);

// Adds every row's "Name" of the table to the combo box, in table order, with
// the row's identifier column as the entry's item data. The combo box is not
// cleared first.
void mBuildComboBoxes(const Database& db, const QString& table, QComboBox* combo,
                      const QString& idColumn);

}  // namespace hv
