#pragma once
// The half-written files that the program makes beside a user's files (the
// temporary copy of an export, or of a workbook it changes) are listed in
// "data/PartialFiles.lst" under the program folder before they are made,
// and taken off the list once renamed over their target or removed. A
// program killed while it wrote one leaves it listed, and the next start
// removes it: nothing but the program's own temporaries is ever removed.
//
// The list is shared by the program's threads (the mail jobs export too)
// and by a second copy of the program: each change holds a lock on it.
// Without a program folder (the build's own tools) nothing is listed, and a
// list that cannot be written leaves the file unlisted: the export itself
// goes on.

#include <QString>

// Where the list is kept; empty without a program folder.
QString PartialFilesListPath();

// Lists the file that is about to be made.
void RecordPartialFile(const QString &path);
// Takes the file off the list once it was renamed or removed, or when it
// could not be made (one listing of it for each call).
void ForgetPartialFile(const QString &path);

// Removes every listed file that is still there and empties the list.
// Start-up calls it while no other copy of the program runs.
void RemovePartialFiles();
