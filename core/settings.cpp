#include "settings.h"

#include "numbertext.h"
#include "tokens.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <array>
#include <variant>

namespace {

const QString group = QStringLiteral("Startup");

// The five stored settings: the key, the field of the state it fills, and the text it has when absent.
// The size mode is a number in the state and its text form in the store.
struct StoredSetting
{
    QString key;
    std::variant<QString PadState::*, double PadState::*> field;
    QString defaultText;
};

const std::array<StoredSetting, 5> &storedSettings()
{
    static const std::array<StoredSetting, 5> table = {{
        {QStringLiteral("port"), &PadState::port, Token::defaultPort},
        {QStringLiteral("silentcount"), &PadState::silentcount, Token::defaultOf(Token::silentCount)},
        {QStringLiteral("samplesize"), &PadState::samplesize, Token::defaultOf(Token::sampleSize)},
        {QStringLiteral("timeoutcursorposition"), &PadState::timeoutcursorposition,
         Token::defaultOf(Token::timeoutCursorPosition)},
        {QStringLiteral("formsize"), &PadState::formsize, QStringLiteral("0")},
    }};
    return table;
}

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
    // A hand-written "@Invalid()" or "@Variant(...)" holds no text.
    if (!stored.canConvert<QString>())
        return defaultText;
    return stored.toString();
}

// Why the store's file, when there is one, cannot be read; empty when it can.
QString whyUnreadable(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return {};
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        return {};
    return file.errorString();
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

std::unique_ptr<QSettings> openUserSettings()
{
    auto store = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("quorvane"), QStringLiteral("quorvane"));
    store->setFallbacksEnabled(false);
    return store;
}

bool LoadSettings(PadState &state, QSettings &store)
{
    const QString unreadable = whyUnreadable(store.fileName());
    if (!unreadable.isEmpty()) {
        qWarning().noquote() << QStringLiteral("quorvane: could not read the settings from %1: %2; using the "
                                               "defaults and leaving the file as it is")
                                        .arg(store.fileName(), unreadable);
    } else if (store.status() == QSettings::FormatError) {
        qWarning().noquote() << QStringLiteral("quorvane: the settings file %1 is damaged; using what could be "
                                               "read of it and the defaults for the rest")
                                        .arg(store.fileName());
    }

    store.beginGroup(group);
    for (const StoredSetting &setting : storedSettings()) {
        const QString text = readText(store, setting.key, setting.defaultText);
        if (const auto *textField = std::get_if<QString PadState::*>(&setting.field))
            state.*(*textField) = text;
        else
            state.*std::get<double PadState::*>(setting.field) = textToNumber(text);
    }
    store.endGroup();
    return unreadable.isEmpty();
}

bool SaveSettings(const PadState &state, QSettings &store)
{
    const QString unreadable = whyUnreadable(store.fileName());
    if (!unreadable.isEmpty()) {
        qWarning().noquote() << QStringLiteral("quorvane: not saving the settings to %1, which cannot be read: %2")
                                        .arg(store.fileName(), unreadable);
        return false;
    }

    store.beginGroup(group);
    for (const StoredSetting &setting : storedSettings()) {
        if (const auto *textField = std::get_if<QString PadState::*>(&setting.field))
            store.setValue(setting.key, state.*(*textField));
        else
            store.setValue(setting.key, numberToText(state.*std::get<double PadState::*>(setting.field)));
    }
    store.endGroup();

    // A format error is the store's verdict on what it read at start; a failed write is an access error.
    store.sync();
    if (store.status() != QSettings::AccessError)
        return true;
    qWarning().noquote() << QStringLiteral("quorvane: could not save the settings to %1: %2")
                                    .arg(store.fileName(), whyUnwritable(store.fileName()));
    return false;
}
