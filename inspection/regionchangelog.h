#pragma once
// The operator-record lines of a region save: what changed between a
// camera's live region set and its edit copy, group by group. Regions are
// compared by index, so deleting a region logs the ones that moved down
// into its place as changed.

#include <QString>
#include <QStringList>

class CammerSingleton;

// The group's name in the record header under the machine type.
QString regionGroupName(int machineType, int group);

// The records of one group (each the header followed by one line). Sets
// *rebuild when a locating or angle region was added, deleted or touched.
QStringList regionChangeLog(const CammerSingleton &live, const CammerSingleton &edit, int group,
                            const QString &header, bool *rebuild);
