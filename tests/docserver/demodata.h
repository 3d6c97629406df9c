#pragma once
// The small data set the double starts with, for tests and for a person trying the client.
//
// Users (every demo password is "123456"):
//   admin   "111" 1组    submits and reviews at both levels
//   张老师  "100" 1组    submits
//   李主任  "010" 3组    first-level reviewer
//   王校长  "001" 3组    second-level reviewer
//   赵老师  "110" 2组    submits and reviews at the first level
//   刘老师  "100" 3组    submits
// Review mode "二级审核". A three-level column tree; submitted files 1 to 7 in every review and
// publishing state (file 7 is 1300000 bytes, three download chunks); messages with and without
// attachments.
#include "docserver/datastore.h"

namespace docserver {

// Fills the store and writes the demo files under store.dataDir where they are missing.
void seedDemoData(DataStore &store);

// Writes content to path, creating its folder. False when it fails.
bool writeDataFile(const QString &path, const QByteArray &content);

} // namespace docserver
