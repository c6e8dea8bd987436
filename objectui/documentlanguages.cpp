#include "documentlanguages.h"

const QList<QPair<QString, QString>> &documentLanguages()
{
    static const QList<QPair<QString, QString>> languages = [] {
        const char *rows[][2] = {
            {"en", "English (English)"},
            {"ar", "Arabic (العربية)"},
            {"hy", "Armenian (Հայերեն)"},
            {"az", "Azerbaijani (azərbaycan dili)"},
            {"be", "Belarusian (беларуская мова)"},
            {"bg", "Bulgarian (български език)"},
            {"zh", "Chinese (中文)"},
            {"cs", "Czech (čeština)"},
            {"da", "Danish (dansk)"},
            {"nl", "Dutch (Nederlands)"},
            {"et", "Estonian (eesti keel)"},
            {"fi", "Finnish (suomi)"},
            {"fr", "French (français)"},
            {"ka", "Georgian (ქართული)"},
            {"de", "German (Deutsch)"},
            {"el", "Greek (modern) (ελληνικά)"},
            {"is", "Icelandic (Íslenska)"},
            {"id", "Indonesian (Bahasa Indonesia)"},
            {"ga", "Irish (Gaeilge)"},
            {"it", "Italian (Italiano)"},
            {"ja", "Japanese (日本語)"},
            {"jv", "Javanese (basa Jawa)"},
            {"kg", "Kongo (KiKongo)"},
            {"ko", "Korean (한국어)"},
            {"la", "Latin (latine)"},
            {"lv", "Latvian (latviešu valoda)"},
            {"mn", "Mongolian (монгол)"},
            {"no", "Norwegian (Norsk)"},
            {"fa", "Persian (Farsi) (فارسی )"},
            {"pl", "Polish (polski)"},
            {"pt", "Portuguese (Português)"},
            {"ro", "Romanian (română)"},
            {"rm", "Romansh (rumantsch grischun)"},
            {"ru", "Russian (Русский)"},
            {"sr", "Serbian (српски језик)"},
            {"sk", "Slovak (slovenčina)"},
            {"sl", "Slovene (slovenščina)"},
            {"es", "Spanish (español)"},
            {"sv", "Swedish (svenska)"},
            {"tr", "Turkish (Türkçe)"},
            {"tk", "Turkmen (Türkmen)"},
            {"uk", "Ukrainian (українська)"},
            {"uz", "Uzbek (O'zbek)"},
        };
        QList<QPair<QString, QString>> list;
        for (const auto &row : rows)
            list.append(qMakePair(QString::fromUtf8(row[0]), QString::fromUtf8(row[1])));
        return list;
    }();
    return languages;
}
