#include "core/uilanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace uilanguage {
namespace {
const QString kPrefix = QStringLiteral("loopdesk_");
const QString kEnglish = QStringLiteral("en");

// The installed translators; they must live as long as they are installed.
struct stInstalled {
    std::unique_ptr<QTranslator> ours;
    std::unique_ptr<QTranslator> qt;
};

stInstalled& installed()
{
    static stInstalled translators;
    return translators;
}

void removeInstalled()
{
    stInstalled& now = installed();
    for (auto* slot : {&now.ours, &now.qt}) {
        if (*slot) {
            QCoreApplication::removeTranslator(slot->get());
            slot->reset();
        }
    }
}

// "de_DE", "de-AT", "de" -> "de".
QString languageOf(const QString& strName)
{
    return QLocale(strName).name().section(QLatin1Char('_'), 0, 0);
}
} // namespace

QString catalogueFolder()
{
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/loopdesk/translations"));
}

QStringList available()
{
    QStringList codes;
    const QStringList files
        = QDir(catalogueFolder()).entryList({kPrefix + QStringLiteral("*.qm")}, QDir::Files | QDir::Readable);
    for (const QString& file : files) {
        const QString code = file.mid(kPrefix.size()).chopped(3);
        if (!code.isEmpty() && code != kEnglish)
            codes << code;
    }
    std::sort(codes.begin(), codes.end());
    codes.prepend(kEnglish);
    return codes;
}

QString nativeName(const QString& strCode)
{
    // Qt names some languages with their country ("español de España"): the ones we ship are
    // named here as their speakers expect to find them in a list.
    static const QHash<QString, QString> kShipped = {{QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")}, {QStringLiteral("es"), QStringLiteral("Español")}};
    if (const auto it = kShipped.constFind(strCode); it != kShipped.cend())
        return *it;
    QString name = QLocale(strCode).nativeLanguageName();
    if (name.isEmpty())
        return strCode;
    // Shown as a choice on its own, so it starts with a capital as a title does.
    name[0] = name[0].toUpper();
    return name;
}

QString resolve(const QString& strChosen)
{
    const QStringList codes = available();
    if (!strChosen.isEmpty() && codes.contains(strChosen))
        return strChosen;
    for (const QString& preferred : QLocale::system().uiLanguages()) {
        const QString code = languageOf(preferred);
        if (codes.contains(code))
            return code;
    }
    return kEnglish;
}

bool install(const QString& strCode)
{
    removeInstalled();
    if (strCode == kEnglish || strCode.isEmpty())
        return true;
    auto ours = std::make_unique<QTranslator>();
    if (!ours->load(kPrefix + strCode, catalogueFolder()))
        return false;
    QCoreApplication::installTranslator(ours.get());
    installed().ours = std::move(ours);
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_") + strCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        installed().qt = std::move(qt);
    }
    return true;
}

} // namespace uilanguage
