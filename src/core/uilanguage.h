#pragma once

#include <QString>
#include <QStringList>

// The language of the window: the compiled catalogues of our texts ("loopdesk_<code>.qm", in
// share/loopdesk/translations beside the program's bin/ folder, in the build tree and once
// installed) and Qt's own ("qtbase_<code>.qm", for the buttons of its dialogs). English is built
// in. The command line stays English and never calls this.
namespace uilanguage {

// Where our catalogues are looked for.
QString catalogueFolder();

// "en" first, then each language a catalogue of ours is installed for, sorted: {"en", "de", "es"}.
QStringList available();

// The language's own name for itself ("Deutsch", "Español", "English").
QString nativeName(const QString& strCode);

// The language to show for a stored choice: the choice when it is available; for no choice (an
// empty text) or an unavailable one, the first of the system's preferred languages that is
// available, else "en".
QString resolve(const QString& strChosen);

// Installs the catalogues of `strCode` on the running application, replacing those installed
// before ("en" removes them). False when no catalogue of ours could be loaded for it; Qt's own may
// be missing (its package is optional) without failing.
bool install(const QString& strCode);

} // namespace uilanguage
