#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "Views/Bridge/ToolkitTranslations.h"

namespace ulvo::test {
namespace {

// What Qt writes by its default locale (a file's kind in the file chooser, numbers) follows the
// interface language, not the session's LANG: started in a German session, the English interface
// writes as in the United States and the Korean one as in Korea, both with a decimal point.
TEST(ToolkitTranslationsTest, QtsDefaultLocaleFollowsTheInterfaceLanguage) {
    int argc = 1;
    char name[] = "ulvo";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        ToolkitTranslations translations;
        struct Case {
            Language language;
            const char* locale;
        };
        for (const Case& c : {Case{Language::english, "en_US"}, Case{Language::korean, "ko_KR"},
                              Case{Language::english, "en_US"}}) {
            translations.follow(c.language);
            EXPECT_EQ(QLocale().name().toStdString(), c.locale);
            EXPECT_EQ(QLocale().toString(1.5, 'f', 2), QStringLiteral("1.50")) << c.locale;
        }
    }
    QLocale::setDefault(previous);
}

} // namespace
} // namespace ulvo::test
