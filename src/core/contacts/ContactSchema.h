#pragma once

#include <QList>
#include <QString>

#include "data/Schema.h"

namespace hv {

class AppContext;

// Tables of the contact manager's database, as this program reads and writes them.
namespace contactTable {
inline const char* const Contacts = "Contacts";
inline const char* const City = "City";
inline const char* const ProvState = "ProvState";
inline const char* const Country = "Country";
inline const char* const Company = "Company";
inline const char* const Positions = "Positions";
inline const char* const SalesRegion = "Sales_Region";
inline const char* const Status = "Status";
inline const char* const Notes = "Notes";
}  // namespace contactTable

// The contact database's layout in creation order. The contact manager owns
// the file; this layout lets a workstation try the feature without it.
QList<LayoutTable> contactDatabaseLayout();

// Builds an empty contact database at path, which may not exist yet (3204),
// completely or not at all. A failure is reported (ctx.errors) and answered false.
bool createContactDatabase(AppContext& ctx, const QString& path);

}  // namespace hv
