#include "settings.h"

#include "numbertext.h"
#include "tokens.h"

#include <QSaveFile>
#include <QSettings>

namespace {

const QString group = QStringLiteral("Startup");

// The stored text of a key, or the default when the key is absent. An empty stored text is a stored
// value. A hand-edited value with an unquoted comma comes back from the store as a list; it is still
// the text that was written, its items joined by commas.
QString readText(const QSettings &store, const QString &key, const QString &defaultText)
{
    if (!store.contains(key))
        return defaultText;
    const QVariant stored = store.value(key);
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(u',');
    return stored.toString();
}

// The store knows only that it failed; the file system knows why.
QString whyUnwritable(const QString &fileName)
{
    QSaveFile probe(fileName);
    if (probe.open(QIODevice::WriteOnly)) {
        probe.cancelWriting();
        return QStringLiteral("the file could not be written");
    }
    return probe.errorString();
}

} // namespace

void LoadSettings(PadState &state, QSettings &store)
{
    store.beginGroup(group);
    state.port = readText(store, QStringLiteral("port"), Token::defaultPort);
    state.silentcount = readText(store, QStringLiteral("silentcount"), Token::defaultSilentCount);
    state.samplesize = readText(store, QStringLiteral("samplesize"), Token::defaultSampleSize);
    state.timeoutcursorposition =
            readText(store, QStringLiteral("timeoutcursorposition"), Token::defaultTimeoutCursorPosition);
    state.formsize = textToNumber(readText(store, QStringLiteral("formsize"), QStringLiteral("0")));
    store.endGroup();
}

bool SaveSettings(const PadState &state, QSettings &store)
{
    store.beginGroup(group);
    store.setValue(QStringLiteral("port"), state.port);
    store.setValue(QStringLiteral("silentcount"), state.silentcount);
    store.setValue(QStringLiteral("samplesize"), state.samplesize);
    store.setValue(QStringLiteral("timeoutcursorposition"), state.timeoutcursorposition);
    store.setValue(QStringLiteral("formsize"), numberToText(state.formsize));
    store.endGroup();

    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    qWarning().noquote() << QStringLiteral("quorvane: could not save the settings to %1: %2")
                                    .arg(store.fileName(), whyUnwritable(store.fileName()));
    return false;
}
