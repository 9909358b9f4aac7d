#pragma once

#include <QString>

// Makes the program's own folder of button files, ~/.local/share/quorvane/buttons
// ($XDG_DATA_HOME/quorvane/buttons), the current folder. A folder that is new or holds nothing gets the
// demo buttons from `demoFolder`, so that the pad starts full; one that holds anything is left as it is.
// Says on standard error when the folder cannot be used, and stays in the current folder then.
void enterOwnFolder(const QString &demoFolder);
