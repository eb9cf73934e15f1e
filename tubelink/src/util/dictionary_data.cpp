// Parsing data of every language. Number words, no-digit words and the time-unit and
// album-type words of en, de, ja, ar (time units), iw (time units) and fr (album types)
// are the service's own; the rest are best-effort words, marked `unverified_words`.
#include "tubelink/dictionary.h"

#include "util/dictionary_tables.h"

namespace tubelink {

namespace {

using TU = TimeUnit;
using AT = AlbumType;

// The value is a power of ten and not a factor: "m" is 6, so "2,5 m" stands for 2.5 × 10^6 =
// 2,500,000, and "mjd" is 9. std::uint8_t is wide enough, since the largest exponent in the number
// tables is 10, in the Thai one. Keys are in lower case and leave out the full stop that often
// ends an abbreviation.
constexpr auto kAfNumbers = compile_words<std::uint8_t>({
    {"m", 6}, {"mjd", 9}});
// Here the value is the count itself, for texts that state an amount without a digit: "nie" means
// 0. The element type is the same as in the number table, where the value is an exponent, so take
// care which of the two goes into which place of the LangDictionary line.
constexpr auto kAfNoDigit = compile_words<std::uint8_t>({
    {"nie", 0}});
// Each word carries a unit and how many of that unit the word itself stands for. Plurals still
// carry 1, because the amount is written beside them: "3 weke" is 3 × 1 week. Singular and plural
// are separate keys, so "dag" and "dae" both have to be listed.
constexpr auto kAfTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekonde", TimeUnitWord{TU::Second, 1}},
    {"sekondes", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuut", TimeUnitWord{TU::Minute, 1}}, {"minute", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"uur", TimeUnitWord{TU::Hour, 1}},
    {"ure", TimeUnitWord{TU::Hour, 1}}, {"d", TimeUnitWord{TU::Day, 1}},
    {"dag", TimeUnitWord{TU::Day, 1}}, {"dae", TimeUnitWord{TU::Day, 1}},
    {"week", TimeUnitWord{TU::Week, 1}}, {"weke", TimeUnitWord{TU::Week, 1}},
    {"maand", TimeUnitWord{TU::Month, 1}}, {"maande", TimeUnitWord{TU::Month, 1}},
    {"jaar", TimeUnitWord{TU::Year, 1}}, {"jare", TimeUnitWord{TU::Year, 1}}});
// Several words may lead to one type: "enkelsnit", "enkelsnitte" and the English "single" give
// Single. The Latin key "ep" recurs in the album table of each language, whatever its script.
constexpr auto kAfAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albums", AT::Album}, {"ep", AT::Ep}, {"enkelsnit", AT::Single},
    {"enkelsnitte", AT::Single}, {"single", AT::Single}, {"oudioboek", AT::Audiobook},
    {"program", AT::Show}});

// Short forms for thousand, million and billion, so "4 ሺ" is 4 × 10^3 = 4,000. The Ethiopic script
// has no upper and lower case, so one spelling of each is enough.
constexpr auto kAmNumbers = compile_words<std::uint8_t>({
    {"ሺ", 3}, {"ሚ", 6}, {"ቢ", 9}});
// The key is spelled with the letter ዉ. The similar looking ው is another code point, so a text
// that uses it would not equal this key.
constexpr auto kAmNoDigit = compile_words<std::uint8_t>({
    {"የለዉም", 0}});
// The seven units come as pairs of singular and plural, both with count 1.
constexpr auto kAmTimeUnits = compile_words<TimeUnitWord>({
    {"ሰከንድ", TimeUnitWord{TU::Second, 1}}, {"ሰከንዶች", TimeUnitWord{TU::Second, 1}},
    {"ደቂቃ", TimeUnitWord{TU::Minute, 1}}, {"ደቂቃዎች", TimeUnitWord{TU::Minute, 1}},
    {"ሰዓት", TimeUnitWord{TU::Hour, 1}}, {"ሰዓታት", TimeUnitWord{TU::Hour, 1}},
    {"ቀን", TimeUnitWord{TU::Day, 1}}, {"ቀናት", TimeUnitWord{TU::Day, 1}},
    {"ሳምንት", TimeUnitWord{TU::Week, 1}}, {"ሳምንታት", TimeUnitWord{TU::Week, 1}},
    {"ወር", TimeUnitWord{TU::Month, 1}}, {"ወራት", TimeUnitWord{TU::Month, 1}},
    {"ዓመት", TimeUnitWord{TU::Year, 1}}, {"ዓመታት", TimeUnitWord{TU::Year, 1}}});
// "ኦዲዮ መጽሐፍ" holds a space, so it can only be found if the label is looked up as a whole. A lookup
// that goes word by word would not meet this key.
constexpr auto kAmAlbums = compile_words<AlbumType>({
    {"አልበም", AT::Album}, {"ep", AT::Ep}, {"ነጠላ", AT::Single}, {"ኦዲዮ መጽሐፍ", AT::Audiobook},
    {"ትዕይንት", AT::Show}});

// Thousand has two keys because Arabic changes the noun with the number: آلاف follows 3 to 10 and
// ألف follows larger ones. Both are 3, so "5 آلاف" is 5,000 and "20 ألف" is 20,000.
constexpr auto kArNumbers = compile_words<std::uint8_t>({
    {"آلاف", 3}, {"ألف", 3}, {"مليون", 6}, {"مليار", 9}});
// Besides the word for none, this has "واحد" for one, so the table is not limited to zero.
constexpr auto kArNoDigit = compile_words<std::uint8_t>({
    {"لا", 0}, {"واحد", 1}});
// Arabic has a dual, a single word that means two of something, and these entries carry 2:
// "ساعتين" is two hours with no numeral beside it, while "ساعات" carries 1 and leaves the amount
// to the number in the text. Both case endings occur, as in "دقيقتان" and "دقيقتين". The
// conjunction و is written joined to the next word, hence separate keys such as "وثانية". Vowel
// marks are part of a key too, so "ثوان", "ثوانٍ" and "ثوانِ" are three entries.
constexpr auto kArTimeUnits = compile_words<TimeUnitWord>({
    {"ث", TimeUnitWord{TU::Second, 1}}, {"ثانية", TimeUnitWord{TU::Second, 1}},
    {"ثوان", TimeUnitWord{TU::Second, 1}}, {"ثوانٍ", TimeUnitWord{TU::Second, 1}},
    {"ثوانِ", TimeUnitWord{TU::Second, 1}}, {"وثانية", TimeUnitWord{TU::Second, 1}},
    {"ثانيتين", TimeUnitWord{TU::Second, 2}}, {"وثانيتان", TimeUnitWord{TU::Second, 2}},
    {"د", TimeUnitWord{TU::Minute, 1}}, {"دقائق", TimeUnitWord{TU::Minute, 1}},
    {"دقيقة", TimeUnitWord{TU::Minute, 1}}, {"دقيقتان", TimeUnitWord{TU::Minute, 2}},
    {"دقيقتين", TimeUnitWord{TU::Minute, 2}}, {"س", TimeUnitWord{TU::Hour, 1}},
    {"ساعات", TimeUnitWord{TU::Hour, 1}}, {"ساعة", TimeUnitWord{TU::Hour, 1}},
    {"ساعتين", TimeUnitWord{TU::Hour, 2}}, {"أيام", TimeUnitWord{TU::Day, 1}},
    {"يوم", TimeUnitWord{TU::Day, 1}}, {"يومًا", TimeUnitWord{TU::Day, 1}},
    {"يومين", TimeUnitWord{TU::Day, 2}}, {"أسابيع", TimeUnitWord{TU::Week, 1}},
    {"أسبوع", TimeUnitWord{TU::Week, 1}}, {"أسبوعًا", TimeUnitWord{TU::Week, 1}},
    {"أسبوعين", TimeUnitWord{TU::Week, 2}}, {"أشهر", TimeUnitWord{TU::Month, 1}},
    {"خلال", TimeUnitWord{TU::Month, 1}}, {"شهر", TimeUnitWord{TU::Month, 1}},
    {"شهرًا", TimeUnitWord{TU::Month, 1}}, {"شهرين", TimeUnitWord{TU::Month, 2}},
    {"سنة", TimeUnitWord{TU::Year, 1}}, {"سنوات", TimeUnitWord{TU::Year, 1}},
    {"سنتين", TimeUnitWord{TU::Year, 2}}});
// "أغانٍ منفردة" carries a vowel mark and is listed only with it, unlike the plural of second in
// the time table, which also appears unmarked. The plain word for song, "أغنية", is a key of its
// own beside the longer "أغنية منفردة"; both give Single, so it makes no difference which of them
// matches.
constexpr auto kArAlbums = compile_words<AlbumType>({
    {"ألبوم", AT::Album}, {"ألبومات", AT::Album}, {"ep", AT::Ep}, {"أسطوانة قصيرة", AT::Ep},
    {"أغنية منفردة", AT::Single}, {"أغانٍ منفردة", AT::Single}, {"أغنية", AT::Single},
    {"كتاب مسموع", AT::Audiobook}, {"عرض", AT::Show}});

// The ending টা is a classifier joined to the number word, so the suffixed form needs its own key:
// "লাখ" and "লাখটা" are both 5, and "2 লাখ" is 200,000.
constexpr auto kAsNumbers = compile_words<std::uint8_t>({
    {"হা", 3}, {"হাজাৰ", 3}, {"হাজাৰটা", 3}, {"কোঃ", 5}, {"লা", 5}, {"লাখ", 5}, {"লাখটা", 5}, {"নিঃ", 6},
    {"নিঃটা", 6}, {"নিযুত", 6}, {"নিযুতটা", 6}, {"কোঃটা", 9}});
// The Assamese digit one is treated as a word here, alone and with the classifier টা, and gives
// the count 1. The script's other digits have no entry in this table.
constexpr auto kAsNoDigit = compile_words<std::uint8_t>({
    {"নাই", 0}, {"১", 1}, {"১টা", 1}});
// One form per unit is listed, and each carries count 1.
constexpr auto kAsTimeUnits = compile_words<TimeUnitWord>({
    {"ছেকেণ্ড", TimeUnitWord{TU::Second, 1}}, {"মিনিট", TimeUnitWord{TU::Minute, 1}},
    {"ঘণ্টা", TimeUnitWord{TU::Hour, 1}}, {"দিন", TimeUnitWord{TU::Day, 1}},
    {"সপ্তাহ", TimeUnitWord{TU::Week, 1}}, {"মাহ", TimeUnitWord{TU::Month, 1}},
    {"বছৰ", TimeUnitWord{TU::Year, 1}}});
// Two keys contain a plain ASCII apostrophe, which is part of the word. A curly apostrophe would
// make a different string, so keep the character as it is when editing.
constexpr auto kAsAlbums = compile_words<AlbumType>({
    {"এলবাম", AT::Album}, {"ep", AT::Ep}, {"একক", AT::Single}, {"অডিঅ' কিতাপ", AT::Audiobook},
    {"শ্ব'", AT::Show}});

// The scale starts at a million: "3 mln" is 3,000,000 and "3 mlrd" is a thousand times more. The
// keys differ by one letter in the middle, so neither is a prefix of the other.
constexpr auto kAzNumbers = compile_words<std::uint8_t>({
    {"mln", 6}, {"mlrd", 9}});
constexpr auto kAzNoDigit = compile_words<std::uint8_t>({
    {"yoxdur", 0}});
// Azerbaijani keeps the noun in the singular after a numeral, as in "3 gün", so one form for each
// unit covers counted times.
constexpr auto kAzTimeUnits = compile_words<TimeUnitWord>({
    {"saniyə", TimeUnitWord{TU::Second, 1}}, {"dəqiqə", TimeUnitWord{TU::Minute, 1}},
    {"saat", TimeUnitWord{TU::Hour, 1}}, {"gün", TimeUnitWord{TU::Day, 1}},
    {"həftə", TimeUnitWord{TU::Week, 1}}, {"ay", TimeUnitWord{TU::Month, 1}},
    {"il", TimeUnitWord{TU::Year, 1}}});
// The plural endings -lar are written out as keys of their own, since labels can name a group of
// releases as well as one.
constexpr auto kAzAlbums = compile_words<AlbumType>({
    {"albom", AT::Album}, {"albomlar", AT::Album}, {"ep", AT::Ep}, {"sinql", AT::Single},
    {"sinqllar", AT::Single}, {"audiokitab", AT::Audiobook}, {"şou", AT::Show}});

// "1,5 млн" is 1.5 × 10^6 = 1,500,000. The letters are Cyrillic; a Latin look-alike typed by
// mistake would be a different key that is hard to spot by eye.
constexpr auto kBeNumbers = compile_words<std::uint8_t>({
    {"тыс", 3}, {"млн", 6}, {"млрд", 9}});
constexpr auto kBeNoDigit = compile_words<std::uint8_t>({
    {"няма", 0}});
// Belarusian picks among three noun forms by the number, as in "1 тыдзень", "2 тыдні" and "5
// тыдняў", so most units have three full entries plus, for the shorter units, an abbreviation.
// Note "год": it is a year here but an hour in kUkTimeUnits, one reason the tables are kept per
// language.
constexpr auto kBeTimeUnits = compile_words<TimeUnitWord>({
    {"с", TimeUnitWord{TU::Second, 1}}, {"секунда", TimeUnitWord{TU::Second, 1}},
    {"секунды", TimeUnitWord{TU::Second, 1}}, {"секунд", TimeUnitWord{TU::Second, 1}},
    {"хв", TimeUnitWord{TU::Minute, 1}}, {"хвіліна", TimeUnitWord{TU::Minute, 1}},
    {"хвіліны", TimeUnitWord{TU::Minute, 1}}, {"хвілін", TimeUnitWord{TU::Minute, 1}},
    {"гадз", TimeUnitWord{TU::Hour, 1}}, {"гадзіна", TimeUnitWord{TU::Hour, 1}},
    {"гадзіны", TimeUnitWord{TU::Hour, 1}}, {"гадзін", TimeUnitWord{TU::Hour, 1}},
    {"дзень", TimeUnitWord{TU::Day, 1}}, {"дні", TimeUnitWord{TU::Day, 1}},
    {"дзён", TimeUnitWord{TU::Day, 1}}, {"тыдзень", TimeUnitWord{TU::Week, 1}},
    {"тыдні", TimeUnitWord{TU::Week, 1}}, {"тыдняў", TimeUnitWord{TU::Week, 1}},
    {"месяц", TimeUnitWord{TU::Month, 1}}, {"месяцы", TimeUnitWord{TU::Month, 1}},
    {"месяцаў", TimeUnitWord{TU::Month, 1}}, {"год", TimeUnitWord{TU::Year, 1}},
    {"гады", TimeUnitWord{TU::Year, 1}}, {"гадоў", TimeUnitWord{TU::Year, 1}}});
// "міні-альбом" gives Ep although it contains the key "альбом", which gives Album. The longer key
// therefore has to be matched as a whole and not by searching for parts.
constexpr auto kBeAlbums = compile_words<AlbumType>({
    {"альбом", AT::Album}, {"альбомы", AT::Album}, {"ep", AT::Ep}, {"міні-альбом", AT::Ep},
    {"сінгл", AT::Single}, {"сінглы", AT::Single}, {"аўдыякніга", AT::Audiobook}, {"шоу", AT::Show}});

// "хил" is the thousand, so "12 хил" is 12 × 10^3 = 12,000.
constexpr auto kBgNumbers = compile_words<std::uint8_t>({
    {"хил", 3}, {"млн", 6}, {"млрд", 9}});
constexpr auto kBgNoDigit = compile_words<std::uint8_t>({
    {"няма", 0}});
// Bulgarian has a special plural after numerals beside the ordinary one: "2 часа" and "2 месеца"
// against "часове" and "месеци". Both kinds are listed with the same unit, so either wording gives
// the same time.
constexpr auto kBgTimeUnits = compile_words<TimeUnitWord>({
    {"сек", TimeUnitWord{TU::Second, 1}}, {"секунда", TimeUnitWord{TU::Second, 1}},
    {"секунди", TimeUnitWord{TU::Second, 1}}, {"мин", TimeUnitWord{TU::Minute, 1}},
    {"минута", TimeUnitWord{TU::Minute, 1}}, {"минути", TimeUnitWord{TU::Minute, 1}},
    {"ч", TimeUnitWord{TU::Hour, 1}}, {"час", TimeUnitWord{TU::Hour, 1}},
    {"часа", TimeUnitWord{TU::Hour, 1}}, {"часове", TimeUnitWord{TU::Hour, 1}},
    {"ден", TimeUnitWord{TU::Day, 1}}, {"дни", TimeUnitWord{TU::Day, 1}},
    {"дена", TimeUnitWord{TU::Day, 1}}, {"седмица", TimeUnitWord{TU::Week, 1}},
    {"седмици", TimeUnitWord{TU::Week, 1}}, {"месец", TimeUnitWord{TU::Month, 1}},
    {"месеца", TimeUnitWord{TU::Month, 1}}, {"месеци", TimeUnitWord{TU::Month, 1}},
    {"година", TimeUnitWord{TU::Year, 1}}, {"години", TimeUnitWord{TU::Year, 1}}});
// "миниалбум" is written as one word and gives Ep, while its second half alone, "албум", gives
// Album.
constexpr auto kBgAlbums = compile_words<AlbumType>({
    {"албум", AT::Album}, {"албуми", AT::Album}, {"ep", AT::Ep}, {"миниалбум", AT::Ep},
    {"сингъл", AT::Single}, {"сингли", AT::Single}, {"аудиокнига", AT::Audiobook},
    {"предаване", AT::Show}});

// Follows the South Asian scale, with steps at 5 and 7 in place of 6 and 9: "3 কোটি" is 3 × 10^7 =
// 30,000,000. Thousand and lakh appear as a short form and again with the classifier টি. "শত", a
// hundred, is the only entry with exponent 2 in the number tables.
constexpr auto kBnNumbers = compile_words<std::uint8_t>({
    {"শত", 2}, {"হা", 3}, {"হাটি", 3}, {"লা", 5}, {"লাটি", 5}, {"কো", 7}, {"কোটি", 7}});
// Keys are the Bengali digits for zero and one, with their own numeric value. The digits from two
// to nine are not in this table.
constexpr auto kBnNoDigit = compile_words<std::uint8_t>({
    {"০", 0}, {"১", 1}});
// The noun does not change after a numeral, so seven entries cover the seven units.
constexpr auto kBnTimeUnits = compile_words<TimeUnitWord>({
    {"সেকেন্ড", TimeUnitWord{TU::Second, 1}}, {"মিনিট", TimeUnitWord{TU::Minute, 1}},
    {"ঘণ্টা", TimeUnitWord{TU::Hour, 1}}, {"দিন", TimeUnitWord{TU::Day, 1}},
    {"সপ্তাহ", TimeUnitWord{TU::Week, 1}}, {"মাস", TimeUnitWord{TU::Month, 1}},
    {"বছর", TimeUnitWord{TU::Year, 1}}});
constexpr auto kBnAlbums = compile_words<AlbumType>({
    {"অ্যালবাম", AT::Album}, {"ep", AT::Ep}, {"একক", AT::Single}, {"অডিওবুক", AT::Audiobook},
    {"শো", AT::Show}});

// "mlr" and "mlrd" are two abbreviations of the same number and both give 9. The thousand is
// "hilj", where the Croatian table has "tis".
constexpr auto kBsNumbers = compile_words<std::uint8_t>({
    {"hilj", 3}, {"mil", 6}, {"mlr", 9}, {"mlrd", 9}});
constexpr auto kBsNoDigit = compile_words<std::uint8_t>({
    {"nema", 0}});
// The noun depends on the number: "1 sat", "2 sata", "5 sati". The week is "sedmica" here and
// "tjedan" in the Croatian table, so the two lists are close but cannot stand in for each other.
constexpr auto kBsTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekunda", TimeUnitWord{TU::Second, 1}},
    {"sekunde", TimeUnitWord{TU::Second, 1}}, {"sekundi", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minuta", TimeUnitWord{TU::Minute, 1}},
    {"minute", TimeUnitWord{TU::Minute, 1}}, {"h", TimeUnitWord{TU::Hour, 1}},
    {"sat", TimeUnitWord{TU::Hour, 1}}, {"sata", TimeUnitWord{TU::Hour, 1}},
    {"sati", TimeUnitWord{TU::Hour, 1}}, {"dan", TimeUnitWord{TU::Day, 1}},
    {"dana", TimeUnitWord{TU::Day, 1}}, {"sedmica", TimeUnitWord{TU::Week, 1}},
    {"sedmice", TimeUnitWord{TU::Week, 1}}, {"mjesec", TimeUnitWord{TU::Month, 1}},
    {"mjeseca", TimeUnitWord{TU::Month, 1}}, {"mjeseci", TimeUnitWord{TU::Month, 1}},
    {"godina", TimeUnitWord{TU::Year, 1}}, {"godine", TimeUnitWord{TU::Year, 1}}});
constexpr auto kBsAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumi", AT::Album}, {"ep", AT::Ep}, {"singl", AT::Single},
    {"singlovi", AT::Single}, {"audioknjiga", AT::Audiobook}, {"emisija", AT::Show}});

// "km" is a thousand million, which is 3 + 6 = 9, and has nothing to do with distance here: "2 km"
// gives 2 × 10^9 = 2,000,000,000, against 2,000,000 for "2 m".
constexpr auto kCaNumbers = compile_words<std::uint8_t>({
    {"m", 6}, {"km", 9}});
// "sense" means "without", so a text that opens with it states a count of zero.
constexpr auto kCaNoDigit = compile_words<std::uint8_t>({
    {"sense", 0}});
// Some plurals change more than their ending, such as "dia" with "dies" and "mes" with "mesos", so
// they could not be derived from the singular by adding an s.
constexpr auto kCaTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"segon", TimeUnitWord{TU::Second, 1}},
    {"segons", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minut", TimeUnitWord{TU::Minute, 1}}, {"minuts", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hora", TimeUnitWord{TU::Hour, 1}},
    {"hores", TimeUnitWord{TU::Hour, 1}}, {"dia", TimeUnitWord{TU::Day, 1}},
    {"dies", TimeUnitWord{TU::Day, 1}}, {"setmana", TimeUnitWord{TU::Week, 1}},
    {"setmanes", TimeUnitWord{TU::Week, 1}}, {"mes", TimeUnitWord{TU::Month, 1}},
    {"mesos", TimeUnitWord{TU::Month, 1}}, {"any", TimeUnitWord{TU::Year, 1}},
    {"anys", TimeUnitWord{TU::Year, 1}}});
constexpr auto kCaAlbums = compile_words<AlbumType>({
    {"àlbum", AT::Album}, {"àlbums", AT::Album}, {"ep", AT::Ep}, {"senzill", AT::Single},
    {"senzills", AT::Single}, {"audiollibre", AT::Audiobook}, {"programa", AT::Show}});

// "mil" is a million here, but a thousand in the Spanish and Portuguese tables. "5 mil" is thus
// 5,000,000 in Czech and 5,000 in Spanish, and a number table must be used only with its own
// language.
constexpr auto kCsNumbers = compile_words<std::uint8_t>({
    {"tis", 3}, {"mil", 6}, {"mld", 9}});
// Besides the forms after numerals, the day also has "dnem", the case used in "před 1 dnem", one
// day ago. The plural of year after five and up is the unrelated looking "let", as in "5 let", so
// it needs its own key next to "rok" and "roky". There is no no-digit table for Czech; kCs passes
// an empty one.
constexpr auto kCsTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekunda", TimeUnitWord{TU::Second, 1}},
    {"sekundy", TimeUnitWord{TU::Second, 1}}, {"sekund", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minuta", TimeUnitWord{TU::Minute, 1}},
    {"minuty", TimeUnitWord{TU::Minute, 1}}, {"minut", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hodina", TimeUnitWord{TU::Hour, 1}},
    {"hodiny", TimeUnitWord{TU::Hour, 1}}, {"hodin", TimeUnitWord{TU::Hour, 1}},
    {"den", TimeUnitWord{TU::Day, 1}}, {"dny", TimeUnitWord{TU::Day, 1}},
    {"dní", TimeUnitWord{TU::Day, 1}}, {"dnem", TimeUnitWord{TU::Day, 1}},
    {"týden", TimeUnitWord{TU::Week, 1}}, {"týdny", TimeUnitWord{TU::Week, 1}},
    {"týdnů", TimeUnitWord{TU::Week, 1}}, {"měsíc", TimeUnitWord{TU::Month, 1}},
    {"měsíce", TimeUnitWord{TU::Month, 1}}, {"měsíců", TimeUnitWord{TU::Month, 1}},
    {"rok", TimeUnitWord{TU::Year, 1}}, {"roky", TimeUnitWord{TU::Year, 1}},
    {"let", TimeUnitWord{TU::Year, 1}}});
constexpr auto kCsAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"alba", AT::Album}, {"ep", AT::Ep}, {"singl", AT::Single},
    {"singly", AT::Single}, {"audiokniha", AT::Audiobook}, {"pořad", AT::Show}});

// The two keys differ only in their last letter but by a factor of 1,000: "4 mio" is 4,000,000 and
// "4 mia" is 4,000,000,000.
constexpr auto kDaNumbers = compile_words<std::uint8_t>({
    {"mio", 6}, {"mia", 9}});
constexpr auto kDaNoDigit = compile_words<std::uint8_t>({
    {"ingen", 0}});
// "time" is the Danish word for hour and "timer" its plural, whatever they suggest in English.
// "år" is the same in singular and plural and so appears once.
constexpr auto kDaTimeUnits = compile_words<TimeUnitWord>({
    {"sek", TimeUnitWord{TU::Second, 1}}, {"sekund", TimeUnitWord{TU::Second, 1}},
    {"sekunder", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minut", TimeUnitWord{TU::Minute, 1}}, {"minutter", TimeUnitWord{TU::Minute, 1}},
    {"t", TimeUnitWord{TU::Hour, 1}}, {"time", TimeUnitWord{TU::Hour, 1}},
    {"timer", TimeUnitWord{TU::Hour, 1}}, {"dag", TimeUnitWord{TU::Day, 1}},
    {"dage", TimeUnitWord{TU::Day, 1}}, {"uge", TimeUnitWord{TU::Week, 1}},
    {"uger", TimeUnitWord{TU::Week, 1}}, {"måned", TimeUnitWord{TU::Month, 1}},
    {"måneder", TimeUnitWord{TU::Month, 1}}, {"år", TimeUnitWord{TU::Year, 1}}});
constexpr auto kDaAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albummer", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"singler", AT::Single}, {"lydbog", AT::Audiobook}, {"program", AT::Show}});

// "mrd" stands for Milliarde, which is 10^9, so "1,2 mrd" is 1,200,000,000. "mio" is the million.
constexpr auto kDeNumbers = compile_words<std::uint8_t>({
    {"mio", 6}, {"mrd", 9}});
constexpr auto kDeNoDigit = compile_words<std::uint8_t>({
    {"keine", 0}});
// The plurals are the dative ones, "tagen", "monaten" and "jahren", which is what follows "vor" in
// a phrase like "vor 3 Tagen". That phrase gives Day with count 1, times the written 3. Hours,
// minutes, seconds and weeks have the same plural in each case, so one entry serves.
constexpr auto kDeTimeUnits = compile_words<TimeUnitWord>({
    {"sek", TimeUnitWord{TU::Second, 1}}, {"sekunde", TimeUnitWord{TU::Second, 1}},
    {"sekunden", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minute", TimeUnitWord{TU::Minute, 1}}, {"minuten", TimeUnitWord{TU::Minute, 1}},
    {"std", TimeUnitWord{TU::Hour, 1}}, {"stunde", TimeUnitWord{TU::Hour, 1}},
    {"stunden", TimeUnitWord{TU::Hour, 1}}, {"tag", TimeUnitWord{TU::Day, 1}},
    {"tagen", TimeUnitWord{TU::Day, 1}}, {"woche", TimeUnitWord{TU::Week, 1}},
    {"wochen", TimeUnitWord{TU::Week, 1}}, {"monat", TimeUnitWord{TU::Month, 1}},
    {"monaten", TimeUnitWord{TU::Month, 1}}, {"jahr", TimeUnitWord{TU::Year, 1}},
    {"jahren", TimeUnitWord{TU::Year, 1}}});
// "hörspiel" is mapped to Show, whereas "hörbuch" is an Audiobook; the shared beginning does not
// imply a shared type.
constexpr auto kDeAlbums = compile_words<AlbumType>({
    {"alben", AT::Album}, {"album", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"singles", AT::Single}, {"hörbuch", AT::Audiobook}, {"hörspiel", AT::Show}});

// "εκ" is the million and "δισ" the billion: "7 εκ" is 7,000,000. The keys use Greek letters
// throughout, including those that look Latin.
constexpr auto kElNumbers = compile_words<std::uint8_t>({
    {"χιλ", 3}, {"εκ", 6}, {"δισ", 9}});
constexpr auto kElNoDigit = compile_words<std::uint8_t>({
    {"καμία", 0}});
// Day and year each have two everyday words, "ημέρα" and "μέρα", "έτος" and "χρόνος", and each of
// them is listed in singular and plural. The accents belong to the keys: "λεπτό" and "λεπτά" carry
// theirs, while the abbreviation "λεπ" has none.
constexpr auto kElTimeUnits = compile_words<TimeUnitWord>({
    {"δευτ", TimeUnitWord{TU::Second, 1}}, {"δευτερόλεπτο", TimeUnitWord{TU::Second, 1}},
    {"δευτερόλεπτα", TimeUnitWord{TU::Second, 1}}, {"λεπ", TimeUnitWord{TU::Minute, 1}},
    {"λεπτό", TimeUnitWord{TU::Minute, 1}}, {"λεπτά", TimeUnitWord{TU::Minute, 1}},
    {"ώρα", TimeUnitWord{TU::Hour, 1}}, {"ώρες", TimeUnitWord{TU::Hour, 1}},
    {"ημέρα", TimeUnitWord{TU::Day, 1}}, {"ημέρες", TimeUnitWord{TU::Day, 1}},
    {"μέρα", TimeUnitWord{TU::Day, 1}}, {"μέρες", TimeUnitWord{TU::Day, 1}},
    {"εβδομάδα", TimeUnitWord{TU::Week, 1}}, {"εβδομάδες", TimeUnitWord{TU::Week, 1}},
    {"μήνας", TimeUnitWord{TU::Month, 1}}, {"μήνες", TimeUnitWord{TU::Month, 1}},
    {"έτος", TimeUnitWord{TU::Year, 1}}, {"έτη", TimeUnitWord{TU::Year, 1}},
    {"χρόνος", TimeUnitWord{TU::Year, 1}}, {"χρόνια", TimeUnitWord{TU::Year, 1}}});
// The single is listed in Greek letters and again as the Latin "single", because the two share no
// characters and could not match each other.
constexpr auto kElAlbums = compile_words<AlbumType>({
    {"άλμπουμ", AT::Album}, {"ep", AT::Ep}, {"σινγκλ", AT::Single}, {"single", AT::Single},
    {"ηχητικό βιβλίο", AT::Audiobook}, {"εκπομπή", AT::Show}});

// The Indian words stand beside the western letters: "3 crore" is 3 × 10^7 = 30,000,000 and "3
// lakh" is 300,000. This one dictionary fills three slots in language_dictionary, so its words
// have to serve each of those variants. "m" is a million here and a minute in kEnTimeUnits, which
// works only because counts and times have separate tables.
constexpr auto kEnNumbers = compile_words<std::uint8_t>({
    {"lakh", 5}, {"m", 6}, {"crore", 7}, {"b", 9}});
// The word "no", as in "no views", gives 0.
constexpr auto kEnNoDigit = compile_words<std::uint8_t>({
    {"no", 0}});
// Full words and several abbreviations lead to the same unit. "m" is a minute and "mo" a month, so
// a match on the first letter alone would be wrong by a wide margin; the whole word has to be
// compared.
constexpr auto kEnTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sec", TimeUnitWord{TU::Second, 1}},
    {"second", TimeUnitWord{TU::Second, 1}}, {"seconds", TimeUnitWord{TU::Second, 1}},
    {"secs", TimeUnitWord{TU::Second, 1}}, {"m", TimeUnitWord{TU::Minute, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"mins", TimeUnitWord{TU::Minute, 1}},
    {"minute", TimeUnitWord{TU::Minute, 1}}, {"minutes", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hour", TimeUnitWord{TU::Hour, 1}},
    {"hours", TimeUnitWord{TU::Hour, 1}}, {"hr", TimeUnitWord{TU::Hour, 1}},
    {"d", TimeUnitWord{TU::Day, 1}}, {"day", TimeUnitWord{TU::Day, 1}},
    {"days", TimeUnitWord{TU::Day, 1}}, {"w", TimeUnitWord{TU::Week, 1}},
    {"week", TimeUnitWord{TU::Week, 1}}, {"weeks", TimeUnitWord{TU::Week, 1}},
    {"wk", TimeUnitWord{TU::Week, 1}}, {"mo", TimeUnitWord{TU::Month, 1}},
    {"month", TimeUnitWord{TU::Month, 1}}, {"months", TimeUnitWord{TU::Month, 1}},
    {"y", TimeUnitWord{TU::Year, 1}}, {"year", TimeUnitWord{TU::Year, 1}},
    {"years", TimeUnitWord{TU::Year, 1}}, {"yr", TimeUnitWord{TU::Year, 1}}});
// Singular and plural are listed for albums and singles, the types that also serve as headings for
// a group; the rest have one key each.
constexpr auto kEnAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albums", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"singles", AT::Single}, {"audiobook", AT::Audiobook}, {"show", AT::Show}});

// The scale ends at a million. A billion can still be expressed with these words by a larger
// number in front: "1000 m" is 1,000 × 10^6 = 10^9.
constexpr auto kEsNumbers = compile_words<std::uint8_t>({
    {"mil", 3}, {"m", 6}});
// "día" and "año" are spelled with their marks, and "ano" without the tilde is not a key here,
// although it is the word for year in Galician and Portuguese. kEs passes an empty no-digit table.
constexpr auto kEsTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"segundo", TimeUnitWord{TU::Second, 1}},
    {"segundos", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuto", TimeUnitWord{TU::Minute, 1}}, {"minutos", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hora", TimeUnitWord{TU::Hour, 1}},
    {"horas", TimeUnitWord{TU::Hour, 1}}, {"día", TimeUnitWord{TU::Day, 1}},
    {"días", TimeUnitWord{TU::Day, 1}}, {"semana", TimeUnitWord{TU::Week, 1}},
    {"semanas", TimeUnitWord{TU::Week, 1}}, {"mes", TimeUnitWord{TU::Month, 1}},
    {"meses", TimeUnitWord{TU::Month, 1}}, {"año", TimeUnitWord{TU::Year, 1}},
    {"años", TimeUnitWord{TU::Year, 1}}});
// Both the Spanish "sencillo" and the borrowed "single" are accepted, each with its plural.
constexpr auto kEsAlbums = compile_words<AlbumType>({
    {"álbum", AT::Album}, {"álbumes", AT::Album}, {"ep", AT::Ep}, {"sencillo", AT::Single},
    {"sencillos", AT::Single}, {"single", AT::Single}, {"singles", AT::Single},
    {"audiolibro", AT::Audiobook}, {"programa", AT::Show}});

// Holds the same entries as kEsNumbers. The two Spanish dictionaries are built from separate
// tables, so a correction that applies to both has to be made twice.
constexpr auto kEs419Numbers = compile_words<std::uint8_t>({
    {"mil", 3}, {"m", 6}});
// "sin" means "without" and gives 0. This table is where the words of the two Spanish dictionaries
// differ, since kEs has none for this purpose.
constexpr auto kEs419NoDigit = compile_words<std::uint8_t>({
    {"sin", 0}});
// Entry for entry the same as kEsTimeUnits; keep the two in step unless the regions really differ.
constexpr auto kEs419TimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"segundo", TimeUnitWord{TU::Second, 1}},
    {"segundos", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuto", TimeUnitWord{TU::Minute, 1}}, {"minutos", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hora", TimeUnitWord{TU::Hour, 1}},
    {"horas", TimeUnitWord{TU::Hour, 1}}, {"día", TimeUnitWord{TU::Day, 1}},
    {"días", TimeUnitWord{TU::Day, 1}}, {"semana", TimeUnitWord{TU::Week, 1}},
    {"semanas", TimeUnitWord{TU::Week, 1}}, {"mes", TimeUnitWord{TU::Month, 1}},
    {"meses", TimeUnitWord{TU::Month, 1}}, {"año", TimeUnitWord{TU::Year, 1}},
    {"años", TimeUnitWord{TU::Year, 1}}});
// Repeats kEsAlbums without a change.
constexpr auto kEs419Albums = compile_words<AlbumType>({
    {"álbum", AT::Album}, {"álbumes", AT::Album}, {"ep", AT::Ep}, {"sencillo", AT::Single},
    {"sencillos", AT::Single}, {"single", AT::Single}, {"singles", AT::Single},
    {"audiolibro", AT::Audiobook}, {"programa", AT::Show}});

// "tuh" is the thousand, so "15 tuh" is 15 × 10^3 = 15,000.
constexpr auto kEtNumbers = compile_words<std::uint8_t>({
    {"tuh", 3}, {"mln", 6}, {"mld", 9}});
constexpr auto kEtNoDigit = compile_words<std::uint8_t>({
    {"pole", 0}});
// After numbers above one Estonian uses a singular case form, "2 päeva" or "5 tundi", and these
// forms are what the second key of each unit provides.
constexpr auto kEtTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekund", TimeUnitWord{TU::Second, 1}},
    {"sekundit", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minut", TimeUnitWord{TU::Minute, 1}}, {"minutit", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"tund", TimeUnitWord{TU::Hour, 1}},
    {"tundi", TimeUnitWord{TU::Hour, 1}}, {"päev", TimeUnitWord{TU::Day, 1}},
    {"päeva", TimeUnitWord{TU::Day, 1}}, {"nädal", TimeUnitWord{TU::Week, 1}},
    {"nädalat", TimeUnitWord{TU::Week, 1}}, {"kuu", TimeUnitWord{TU::Month, 1}},
    {"kuud", TimeUnitWord{TU::Month, 1}}, {"aasta", TimeUnitWord{TU::Year, 1}},
    {"aastat", TimeUnitWord{TU::Year, 1}}});
// The plural "singlid" drops a vowel of "singel", so neither key is a prefix of the other.
constexpr auto kEtAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumid", AT::Album}, {"ep", AT::Ep}, {"singel", AT::Single},
    {"singlid", AT::Single}, {"audioraamat", AT::Audiobook}, {"saade", AT::Show}});

// A million is the only scale word listed: "3 m" gives 3,000,000.
constexpr auto kEuNumbers = compile_words<std::uint8_t>({
    {"m", 6}});
// "ez" is the Basque negation and stands for a count of zero.
constexpr auto kEuNoDigit = compile_words<std::uint8_t>({
    {"ez", 0}});
// "ordubete" means one full hour and can appear without a numeral, in which case its count of 1 is
// the whole amount. "ordu" is the form used with a number, as in "3 ordu". Both therefore carry
// the same value for different reasons.
constexpr auto kEuTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"segundo", TimeUnitWord{TU::Second, 1}},
    {"segundu", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minutu", TimeUnitWord{TU::Minute, 1}}, {"h", TimeUnitWord{TU::Hour, 1}},
    {"ordu", TimeUnitWord{TU::Hour, 1}}, {"ordubete", TimeUnitWord{TU::Hour, 1}},
    {"egun", TimeUnitWord{TU::Day, 1}}, {"aste", TimeUnitWord{TU::Week, 1}},
    {"hilabete", TimeUnitWord{TU::Month, 1}}, {"urte", TimeUnitWord{TU::Year, 1}}});
// The Basque article is joined to the noun, -a for one and -ak for several, so even the borrowed
// word "single" appears as "singlea" and "singleak".
constexpr auto kEuAlbums = compile_words<AlbumType>({
    {"albuma", AT::Album}, {"albumak", AT::Album}, {"ep", AT::Ep}, {"singlea", AT::Single},
    {"singleak", AT::Single}, {"audio-liburua", AT::Audiobook}, {"saioa", AT::Show}});

// The words are written out and not abbreviated: "2 هزار" is 2,000, "2 میلیون" is 2,000,000.
constexpr auto kFaNumbers = compile_words<std::uint8_t>({
    {"هزار", 3}, {"میلیون", 6}, {"میلیارد", 9}});
// The second key is the Persian digit one, with the value 1. It is a different code point from the
// Arabic digit one that looks the same, so do not replace one by the other.
constexpr auto kFaNoDigit = compile_words<std::uint8_t>({
    {"بدون", 0}, {"۱", 1}});
// Persian nouns stay in the singular after a number, so each unit needs one key.
constexpr auto kFaTimeUnits = compile_words<TimeUnitWord>({
    {"ثانیه", TimeUnitWord{TU::Second, 1}}, {"دقیقه", TimeUnitWord{TU::Minute, 1}},
    {"ساعت", TimeUnitWord{TU::Hour, 1}}, {"روز", TimeUnitWord{TU::Day, 1}},
    {"هفته", TimeUnitWord{TU::Week, 1}}, {"ماه", TimeUnitWord{TU::Month, 1}},
    {"سال", TimeUnitWord{TU::Year, 1}}});
constexpr auto kFaAlbums = compile_words<AlbumType>({
    {"آلبوم", AT::Album}, {"ep", AT::Ep}, {"تک‌آهنگ", AT::Single}, {"کتاب صوتی", AT::Audiobook},
    {"برنامه", AT::Show}});

// The single letter "t" is a thousand: "8 t" gives 8,000. In the Vietnamese table the same letter
// is 9, a million times as much.
constexpr auto kFiNumbers = compile_words<std::uint8_t>({
    {"t", 3}, {"milj", 6}, {"mrd", 9}});
// The phrase for no views, "ei katselukertoja", has both of its words listed as 0. Whichever of
// them is found, the count is zero, and adding the two would still give zero.
constexpr auto kFiNoDigit = compile_words<std::uint8_t>({
    {"ei", 0}, {"katselukertoja", 0}});
// After a numeral Finnish uses the partitive: "1 tunti" but "2 tuntia", "1 kuukausi" but "2
// kuukautta". The stem can change, as the month shows, so both forms are spelled out.
constexpr auto kFiTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekunti", TimeUnitWord{TU::Second, 1}},
    {"sekuntia", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuutti", TimeUnitWord{TU::Minute, 1}}, {"minuuttia", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"tunti", TimeUnitWord{TU::Hour, 1}},
    {"tuntia", TimeUnitWord{TU::Hour, 1}}, {"päivä", TimeUnitWord{TU::Day, 1}},
    {"päivää", TimeUnitWord{TU::Day, 1}}, {"viikko", TimeUnitWord{TU::Week, 1}},
    {"viikkoa", TimeUnitWord{TU::Week, 1}}, {"kuukausi", TimeUnitWord{TU::Month, 1}},
    {"kuukautta", TimeUnitWord{TU::Month, 1}}, {"vuosi", TimeUnitWord{TU::Year, 1}},
    {"vuotta", TimeUnitWord{TU::Year, 1}}});
constexpr auto kFiAlbums = compile_words<AlbumType>({
    {"albumi", AT::Album}, {"albumit", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"singlet", AT::Single}, {"äänikirja", AT::Audiobook}, {"ohjelma", AT::Show}});

// Uses the English letters, with "m" for 10^6 and "b" for 10^9: "1.5 b" is 1,500,000,000.
constexpr auto kFilNumbers = compile_words<std::uint8_t>({
    {"m", 6}, {"b", 9}});
// "walang" means there is none, hence 0.
constexpr auto kFilNoDigit = compile_words<std::uint8_t>({
    {"walang", 0}});
// "linggo" also means Sunday in Filipino, but as a time unit it is a week. The plural is marked by
// a separate word, so the noun itself has one form.
constexpr auto kFilTimeUnits = compile_words<TimeUnitWord>({
    {"segundo", TimeUnitWord{TU::Second, 1}}, {"minuto", TimeUnitWord{TU::Minute, 1}},
    {"oras", TimeUnitWord{TU::Hour, 1}}, {"araw", TimeUnitWord{TU::Day, 1}},
    {"linggo", TimeUnitWord{TU::Week, 1}}, {"buwan", TimeUnitWord{TU::Month, 1}},
    {"taon", TimeUnitWord{TU::Year, 1}}});
constexpr auto kFilAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single}, {"audiobook", AT::Audiobook},
    {"palabas", AT::Show}});

// "g" and "md" are two ways to write 10^9, so "2 g" and "2 md" are both 2,000,000,000. The
// dictionary fills two slots in language_dictionary and must accept what either of them uses.
constexpr auto kFrNumbers = compile_words<std::uint8_t>({
    {"m", 6}, {"g", 9}, {"md", 9}});
// The word for none agrees in gender with what is counted, so the masculine and feminine forms are
// both needed.
constexpr auto kFrNoDigit = compile_words<std::uint8_t>({
    {"aucun", 0}, {"aucune", 0}});
// "j" is a day here but an hour in the Indonesian and Malay tables. "mois" ends in s already and
// does not change in the plural, which is why the month has one key where most of the others have
// a pair. "an" and "année" are both in use for year.
constexpr auto kFrTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"seconde", TimeUnitWord{TU::Second, 1}},
    {"secondes", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minute", TimeUnitWord{TU::Minute, 1}}, {"minutes", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"heure", TimeUnitWord{TU::Hour, 1}},
    {"heures", TimeUnitWord{TU::Hour, 1}}, {"j", TimeUnitWord{TU::Day, 1}},
    {"jour", TimeUnitWord{TU::Day, 1}}, {"jours", TimeUnitWord{TU::Day, 1}},
    {"semaine", TimeUnitWord{TU::Week, 1}}, {"semaines", TimeUnitWord{TU::Week, 1}},
    {"mois", TimeUnitWord{TU::Month, 1}}, {"an", TimeUnitWord{TU::Year, 1}},
    {"ans", TimeUnitWord{TU::Year, 1}}, {"année", TimeUnitWord{TU::Year, 1}},
    {"années", TimeUnitWord{TU::Year, 1}}});
// "simple" is the French label for a single, and "microalbum" is an Ep even though it ends in the
// key "album". "livre audio" has a space and must be compared as a complete label.
constexpr auto kFrAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albums", AT::Album}, {"ep", AT::Ep}, {"microalbum", AT::Ep},
    {"simple", AT::Single}, {"simples", AT::Single}, {"single", AT::Single}, {"singles", AT::Single},
    {"livre audio", AT::Audiobook}, {"émission", AT::Show}});

// Only the million is listed, as in the Basque table: "4 m" is 4,000,000.
constexpr auto kGlNumbers = compile_words<std::uint8_t>({
    {"m", 6}});
// "ningunha" is the feminine form of the word for none.
constexpr auto kGlNoDigit = compile_words<std::uint8_t>({
    {"ningunha", 0}});
// Close to the Spanish list, but the year is "ano" and "anos", without the tilde. The two tables
// are therefore not interchangeable.
constexpr auto kGlTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"segundo", TimeUnitWord{TU::Second, 1}},
    {"segundos", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuto", TimeUnitWord{TU::Minute, 1}}, {"minutos", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hora", TimeUnitWord{TU::Hour, 1}},
    {"horas", TimeUnitWord{TU::Hour, 1}}, {"día", TimeUnitWord{TU::Day, 1}},
    {"días", TimeUnitWord{TU::Day, 1}}, {"semana", TimeUnitWord{TU::Week, 1}},
    {"semanas", TimeUnitWord{TU::Week, 1}}, {"mes", TimeUnitWord{TU::Month, 1}},
    {"meses", TimeUnitWord{TU::Month, 1}}, {"ano", TimeUnitWord{TU::Year, 1}},
    {"anos", TimeUnitWord{TU::Year, 1}}});
// Galician has its own word for a single, "sinxelo", with a regular plural; the borrowed English
// word is not a key.
constexpr auto kGlAlbums = compile_words<AlbumType>({
    {"álbum", AT::Album}, {"álbums", AT::Album}, {"ep", AT::Ep}, {"sinxelo", AT::Single},
    {"sinxelos", AT::Single}, {"audiolibro", AT::Audiobook}, {"programa", AT::Show}});

// After the thousand the exponents rise by two: 3, 5, 7, 9. So "1.5 કરોડ" is 1.5 × 10^7 =
// 15,000,000, and 100 of one word make one of the next.
constexpr auto kGuNumbers = compile_words<std::uint8_t>({
    {"હજાર", 3}, {"લાખ", 5}, {"કરોડ", 7}, {"અબજ", 9}});
// Week and month change their ending between one and several; the other units have a form that
// serves both. There is no no-digit table for Gujarati, so kGu passes an empty one.
constexpr auto kGuTimeUnits = compile_words<TimeUnitWord>({
    {"સેકન્ડ", TimeUnitWord{TU::Second, 1}}, {"મિનિટ", TimeUnitWord{TU::Minute, 1}},
    {"કલાક", TimeUnitWord{TU::Hour, 1}}, {"દિવસ", TimeUnitWord{TU::Day, 1}},
    {"અઠવાડિયું", TimeUnitWord{TU::Week, 1}}, {"અઠવાડિયા", TimeUnitWord{TU::Week, 1}},
    {"મહિનો", TimeUnitWord{TU::Month, 1}}, {"મહિના", TimeUnitWord{TU::Month, 1}},
    {"વર્ષ", TimeUnitWord{TU::Year, 1}}});
constexpr auto kGuAlbums = compile_words<AlbumType>({
    {"આલ્બમ", AT::Album}, {"ep", AT::Ep}, {"સિંગલ", AT::Single}, {"ઑડિયોબુક", AT::Audiobook},
    {"શો", AT::Show}});

// "क॰" and "अ॰" end in the Devanagari abbreviation sign, which is part of the key, unlike the
// ASCII full stops left out elsewhere. "4 क॰" is 4 × 10^7 = 40,000,000. The dotted letter in
// "हज़ार" can be encoded as one code point or as a letter with a mark, so retyping the word may
// change its bytes without changing its look.
constexpr auto kHiNumbers = compile_words<std::uint8_t>({
    {"हज़ार", 3}, {"लाख", 5}, {"क॰", 7}, {"अ॰", 9}});
// "नहीं" is the negation and stands for a count of zero.
constexpr auto kHiNoDigit = compile_words<std::uint8_t>({
    {"नहीं", 0}});
// Week and year have two words each, "सप्ताह" and "हफ़्ता", "साल" and "वर्ष". Hour, month and the
// second word for week also change their ending in the plural, so those appear in pairs.
constexpr auto kHiTimeUnits = compile_words<TimeUnitWord>({
    {"सेकंड", TimeUnitWord{TU::Second, 1}}, {"मिनट", TimeUnitWord{TU::Minute, 1}},
    {"घंटा", TimeUnitWord{TU::Hour, 1}}, {"घंटे", TimeUnitWord{TU::Hour, 1}},
    {"दिन", TimeUnitWord{TU::Day, 1}}, {"सप्ताह", TimeUnitWord{TU::Week, 1}},
    {"हफ़्ता", TimeUnitWord{TU::Week, 1}}, {"हफ़्ते", TimeUnitWord{TU::Week, 1}},
    {"महीना", TimeUnitWord{TU::Month, 1}}, {"महीने", TimeUnitWord{TU::Month, 1}},
    {"साल", TimeUnitWord{TU::Year, 1}}, {"वर्ष", TimeUnitWord{TU::Year, 1}}});
// The audiobook key is written as two words here, while the Marathi table has a one-word spelling
// of the same term.
constexpr auto kHiAlbums = compile_words<AlbumType>({
    {"एल्बम", AT::Album}, {"ep", AT::Ep}, {"सिंगल", AT::Single}, {"ऑडियो बुक", AT::Audiobook},
    {"शो", AT::Show}});

// "tis" is the thousand and "mil" the million: "9 tis" is 9,000 and "9 mil" is 9,000,000.
constexpr auto kHrNumbers = compile_words<std::uint8_t>({
    {"tis", 3}, {"mil", 6}, {"mlr", 9}});
constexpr auto kHrNoDigit = compile_words<std::uint8_t>({
    {"nema", 0}});
// The week appears in three forms, "tjedan", "tjedna" and "tjedana", for 1, 2 to 4, and 5 and up.
// Units where two of these coincide, such as "minuta", get by with fewer keys.
constexpr auto kHrTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekunda", TimeUnitWord{TU::Second, 1}},
    {"sekunde", TimeUnitWord{TU::Second, 1}}, {"sekundi", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minuta", TimeUnitWord{TU::Minute, 1}},
    {"minute", TimeUnitWord{TU::Minute, 1}}, {"h", TimeUnitWord{TU::Hour, 1}},
    {"sat", TimeUnitWord{TU::Hour, 1}}, {"sata", TimeUnitWord{TU::Hour, 1}},
    {"sati", TimeUnitWord{TU::Hour, 1}}, {"dan", TimeUnitWord{TU::Day, 1}},
    {"dana", TimeUnitWord{TU::Day, 1}}, {"tjedan", TimeUnitWord{TU::Week, 1}},
    {"tjedna", TimeUnitWord{TU::Week, 1}}, {"tjedana", TimeUnitWord{TU::Week, 1}},
    {"mjesec", TimeUnitWord{TU::Month, 1}}, {"mjeseca", TimeUnitWord{TU::Month, 1}},
    {"mjeseci", TimeUnitWord{TU::Month, 1}}, {"godina", TimeUnitWord{TU::Year, 1}},
    {"godine", TimeUnitWord{TU::Year, 1}}});
constexpr auto kHrAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumi", AT::Album}, {"ep", AT::Ep}, {"singl", AT::Single},
    {"singlovi", AT::Single}, {"audioknjiga", AT::Audiobook}, {"emisija", AT::Show}});

// The single letter "e" is a thousand, so "12 e" is 12,000; it comes from the number word and is
// not an exponent sign as in 12e3.
constexpr auto kHuNumbers = compile_words<std::uint8_t>({
    {"e", 3}, {"m", 6}, {"mrd", 9}});
constexpr auto kHuNoDigit = compile_words<std::uint8_t>({
    {"nincs", 0}});
// Hungarian says how long ago something was by an ending on the unit: "3 napja" is three days ago
// and "2 hete" two weeks ago. That is why most units have a plain form and one with the ending.
// The noun stays singular after a number, so no plurals are needed.
constexpr auto kHuTimeUnits = compile_words<TimeUnitWord>({
    {"mp", TimeUnitWord{TU::Second, 1}}, {"másodperc", TimeUnitWord{TU::Second, 1}},
    {"másodperce", TimeUnitWord{TU::Second, 1}}, {"p", TimeUnitWord{TU::Minute, 1}},
    {"perc", TimeUnitWord{TU::Minute, 1}}, {"perce", TimeUnitWord{TU::Minute, 1}},
    {"ó", TimeUnitWord{TU::Hour, 1}}, {"óra", TimeUnitWord{TU::Hour, 1}},
    {"órája", TimeUnitWord{TU::Hour, 1}}, {"nap", TimeUnitWord{TU::Day, 1}},
    {"napja", TimeUnitWord{TU::Day, 1}}, {"hét", TimeUnitWord{TU::Week, 1}},
    {"hete", TimeUnitWord{TU::Week, 1}}, {"hónap", TimeUnitWord{TU::Month, 1}},
    {"hónapja", TimeUnitWord{TU::Month, 1}}, {"év", TimeUnitWord{TU::Year, 1}},
    {"éve", TimeUnitWord{TU::Year, 1}}});
// The plural in -ok or -ek follows the vowels of the word, hence "albumok" but "kislemezek".
constexpr auto kHuAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumok", AT::Album}, {"ep", AT::Ep}, {"kislemez", AT::Single},
    {"kislemezek", AT::Single}, {"hangoskönyv", AT::Audiobook}, {"műsor", AT::Show}});

// "5 հզր" is 5,000, and the other two keys continue in steps of a thousand to 10^6 and 10^9.
constexpr auto kHyNumbers = compile_words<std::uint8_t>({
    {"հզր", 3}, {"մլն", 6}, {"մլրդ", 9}});
// The first key is the word for views and the second says that there are none. Both are 0, so the
// two-word phrase gives zero by either word.
constexpr auto kHyNoDigit = compile_words<std::uint8_t>({
    {"դիտումներ", 0}, {"չկան", 0}});
// Second, minute and hour each have a one-letter abbreviation beside the full word. Such letters
// occur inside many other words, so they only make sense as complete tokens.
constexpr auto kHyTimeUnits = compile_words<TimeUnitWord>({
    {"վ", TimeUnitWord{TU::Second, 1}}, {"վայրկյան", TimeUnitWord{TU::Second, 1}},
    {"ր", TimeUnitWord{TU::Minute, 1}}, {"րոպե", TimeUnitWord{TU::Minute, 1}},
    {"ժ", TimeUnitWord{TU::Hour, 1}}, {"ժամ", TimeUnitWord{TU::Hour, 1}},
    {"օր", TimeUnitWord{TU::Day, 1}}, {"շաբաթ", TimeUnitWord{TU::Week, 1}},
    {"ամիս", TimeUnitWord{TU::Month, 1}}, {"տարի", TimeUnitWord{TU::Year, 1}}});
constexpr auto kHyAlbums = compile_words<AlbumType>({
    {"ալբոմ", AT::Album}, {"ep", AT::Ep}, {"սինգլ", AT::Single}, {"աուդիոգիրք", AT::Audiobook},
    {"շոու", AT::Show}});

// "m" is a billion in Indonesian, from "miliar", and the million is "jt": "2 m" is 2,000,000,000
// and "2 jt" is 2,000,000. Reading "m" by the English table would be too small by a factor of
// 1,000.
constexpr auto kIdNumbers = compile_words<std::uint8_t>({
    {"rb", 3}, {"jt", 6}, {"m", 9}});
// "belum" means "not yet", as in a text saying that there are no views so far.
constexpr auto kIdNoDigit = compile_words<std::uint8_t>({
    {"belum", 0}});
// The one-letter forms are false friends: "d" is a second, where the English table has a day, and
// "j" is an hour, where the French table has a day. Indonesian does not mark the plural after a
// number, so there are no pairs.
constexpr auto kIdTimeUnits = compile_words<TimeUnitWord>({
    {"d", TimeUnitWord{TU::Second, 1}}, {"detik", TimeUnitWord{TU::Second, 1}},
    {"mnt", TimeUnitWord{TU::Minute, 1}}, {"menit", TimeUnitWord{TU::Minute, 1}},
    {"j", TimeUnitWord{TU::Hour, 1}}, {"jam", TimeUnitWord{TU::Hour, 1}},
    {"hari", TimeUnitWord{TU::Day, 1}}, {"minggu", TimeUnitWord{TU::Week, 1}},
    {"bulan", TimeUnitWord{TU::Month, 1}}, {"tahun", TimeUnitWord{TU::Year, 1}}});
constexpr auto kIdAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single}, {"buku audio", AT::Audiobook},
    {"acara", AT::Show}});

// "m" is 6 and "ma" is 9. The first is a prefix of the second, so stopping at the first letter
// would make "3 ma" 3,000,000 and not 3,000,000,000.
constexpr auto kIsNumbers = compile_words<std::uint8_t>({
    {"þ", 3}, {"m", 6}, {"ma", 9}});
// One has a masculine form "einn" and a neuter form "eitt", both 1, next to "ekkert" for 0.
constexpr auto kIsNoDigit = compile_words<std::uint8_t>({
    {"einn", 1}, {"eitt", 1}, {"ekkert", 0}});
// The day has a third key, "degi", a case form that keeps little of "dagur" but its consonants.
// "ár" is the same for one year and for several.
constexpr auto kIsTimeUnits = compile_words<TimeUnitWord>({
    {"sek", TimeUnitWord{TU::Second, 1}}, {"sekúnda", TimeUnitWord{TU::Second, 1}},
    {"sekúndur", TimeUnitWord{TU::Second, 1}}, {"mín", TimeUnitWord{TU::Minute, 1}},
    {"mínúta", TimeUnitWord{TU::Minute, 1}}, {"mínútur", TimeUnitWord{TU::Minute, 1}},
    {"klst", TimeUnitWord{TU::Hour, 1}}, {"klukkustund", TimeUnitWord{TU::Hour, 1}},
    {"klukkustundir", TimeUnitWord{TU::Hour, 1}}, {"dagur", TimeUnitWord{TU::Day, 1}},
    {"dagar", TimeUnitWord{TU::Day, 1}}, {"degi", TimeUnitWord{TU::Day, 1}},
    {"vika", TimeUnitWord{TU::Week, 1}}, {"vikur", TimeUnitWord{TU::Week, 1}},
    {"mánuður", TimeUnitWord{TU::Month, 1}}, {"mánuðir", TimeUnitWord{TU::Month, 1}},
    {"ár", TimeUnitWord{TU::Year, 1}}});
// The plural "plötur" changes the vowel of "plata", so it cannot be matched by a common beginning.
constexpr auto kIsAlbums = compile_words<AlbumType>({
    {"plata", AT::Album}, {"plötur", AT::Album}, {"ep", AT::Ep}, {"smáskífa", AT::Single},
    {"smáskífur", AT::Single}, {"hljóðbók", AT::Audiobook}, {"þáttur", AT::Show}});

// Million and billion each have two abbreviations in use: "mio" and "mln" are both 6, "mld" and
// "mrd" both 9. "6 mln" and "6 mio" therefore give the same 6,000,000.
constexpr auto kItNumbers = compile_words<std::uint8_t>({
    {"mio", 6}, {"mln", 6}, {"mld", 9}, {"mrd", 9}});
// The feminine form of the word for none; it gives 0.
constexpr auto kItNoDigit = compile_words<std::uint8_t>({
    {"nessuna", 0}});
// Italian plurals replace the last vowel, "giorno" with "giorni" and "ora" with "ore", so a key
// for the singular is not the start of the plural.
constexpr auto kItTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"secondo", TimeUnitWord{TU::Second, 1}},
    {"secondi", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuto", TimeUnitWord{TU::Minute, 1}}, {"minuti", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"ora", TimeUnitWord{TU::Hour, 1}},
    {"ore", TimeUnitWord{TU::Hour, 1}}, {"giorno", TimeUnitWord{TU::Day, 1}},
    {"giorni", TimeUnitWord{TU::Day, 1}}, {"settimana", TimeUnitWord{TU::Week, 1}},
    {"settimane", TimeUnitWord{TU::Week, 1}}, {"mese", TimeUnitWord{TU::Month, 1}},
    {"mesi", TimeUnitWord{TU::Month, 1}}, {"anno", TimeUnitWord{TU::Year, 1}},
    {"anni", TimeUnitWord{TU::Year, 1}}});
constexpr auto kItAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"ep", AT::Ep}, {"singolo", AT::Single}, {"singoli", AT::Single},
    {"audiolibro", AT::Audiobook}, {"programma", AT::Show}});

// The scale letters are Latin "m" and "b" even though the other tables of this language are in
// Hebrew letters.
constexpr auto kIwNumbers = compile_words<std::uint8_t>({
    {"m", 6}, {"b", 9}});
// "אחד" is the numeral one and "אין" says that there is none.
constexpr auto kIwNoDigit = compile_words<std::uint8_t>({
    {"אחד", 1}, {"אין", 0}});
// "שתי", the word for two, has no unit at all, the only entry in the time tables with
// std::nullopt: it supplies the 2 and the next word supplies the unit, so "שתי דקות" is 2 × 1
// minute. Code that reads the unit must allow for it being empty. Dual words such as "שעתיים" and
// "יומיים" hold unit and count 2 together. "אתמול", yesterday, counts as one day. The
// abbreviations end in the Hebrew geresh and not in an apostrophe.
constexpr auto kIwTimeUnits = compile_words<TimeUnitWord>({
    {"שתי", TimeUnitWord{std::nullopt, 2}}, {"שניה", TimeUnitWord{TU::Second, 1}},
    {"שניות", TimeUnitWord{TU::Second, 1}}, {"שנייה", TimeUnitWord{TU::Second, 1}},
    {"שנ׳", TimeUnitWord{TU::Second, 1}}, {"דקה", TimeUnitWord{TU::Minute, 1}},
    {"דקות", TimeUnitWord{TU::Minute, 1}}, {"דק׳", TimeUnitWord{TU::Minute, 1}},
    {"שעה", TimeUnitWord{TU::Hour, 1}}, {"שעות", TimeUnitWord{TU::Hour, 1}},
    {"שע׳", TimeUnitWord{TU::Hour, 1}}, {"שעתיים", TimeUnitWord{TU::Hour, 2}},
    {"אתמול", TimeUnitWord{TU::Day, 1}}, {"יום", TimeUnitWord{TU::Day, 1}},
    {"ימים", TimeUnitWord{TU::Day, 1}}, {"יומיים", TimeUnitWord{TU::Day, 2}},
    {"שבוע", TimeUnitWord{TU::Week, 1}}, {"שבועות", TimeUnitWord{TU::Week, 1}},
    {"שב׳", TimeUnitWord{TU::Week, 1}}, {"שבועיים", TimeUnitWord{TU::Week, 2}},
    {"חודש", TimeUnitWord{TU::Month, 1}}, {"חודשים", TimeUnitWord{TU::Month, 1}},
    {"חודשיים", TimeUnitWord{TU::Month, 2}}, {"שנה", TimeUnitWord{TU::Year, 1}},
    {"שנים", TimeUnitWord{TU::Year, 1}}, {"שנתיים", TimeUnitWord{TU::Year, 2}}});
// "מיני אלבום" gives Ep, while its second word alone is the key for Album. A lookup that split the
// label at the space would find the wrong type.
constexpr auto kIwAlbums = compile_words<AlbumType>({
    {"אלבום", AT::Album}, {"אלבומים", AT::Album}, {"ep", AT::Ep}, {"מיני אלבום", AT::Ep},
    {"סינגל", AT::Single}, {"סינגלים", AT::Single}, {"ספר אודיו", AT::Audiobook}, {"תוכנית", AT::Show}});

// Large numbers are grouped by four digits, so the steps are 10^4 and 10^8: "12万" is 120,000 and
// "3億" is 300,000,000.
constexpr auto kJaNumbers = compile_words<std::uint8_t>({
    {"万", 4}, {"億", 8}});
// Each key is one character, and longer terms begin with it: "時間" starts with "時" and "週間" with
// "週". Japanese is written without spaces, so these keys suit a lookup by character and not by
// word. Nouns have no plural, and kJa has an empty no-digit table.
constexpr auto kJaTimeUnits = compile_words<TimeUnitWord>({
    {"秒", TimeUnitWord{TU::Second, 1}}, {"分", TimeUnitWord{TU::Minute, 1}},
    {"時", TimeUnitWord{TU::Hour, 1}}, {"日", TimeUnitWord{TU::Day, 1}}, {"週", TimeUnitWord{TU::Week, 1}},
    {"月", TimeUnitWord{TU::Month, 1}}, {"年", TimeUnitWord{TU::Year, 1}}});
constexpr auto kJaAlbums = compile_words<AlbumType>({
    {"アルバム", AT::Album}, {"ep", AT::Ep}, {"シングル", AT::Single}, {"オーディオブック", AT::Audiobook},
    {"表示", AT::Show}});

// "ათ" is the thousand in this table, so "6 ათ" is 6 × 10^3 = 6,000.
constexpr auto kKaNumbers = compile_words<std::uint8_t>({
    {"ათ", 3}, {"მლნ", 6}, {"მლრდ", 9}});
constexpr auto kKaNoDigit = compile_words<std::uint8_t>({
    {"არ", 0}});
// Second, minute and hour have a two-letter short form beside the full word; the longer units have
// the full word only.
constexpr auto kKaTimeUnits = compile_words<TimeUnitWord>({
    {"წმ", TimeUnitWord{TU::Second, 1}}, {"წამი", TimeUnitWord{TU::Second, 1}},
    {"წთ", TimeUnitWord{TU::Minute, 1}}, {"წუთი", TimeUnitWord{TU::Minute, 1}},
    {"სთ", TimeUnitWord{TU::Hour, 1}}, {"საათი", TimeUnitWord{TU::Hour, 1}},
    {"დღე", TimeUnitWord{TU::Day, 1}}, {"კვირა", TimeUnitWord{TU::Week, 1}},
    {"თვე", TimeUnitWord{TU::Month, 1}}, {"წელი", TimeUnitWord{TU::Year, 1}}});
constexpr auto kKaAlbums = compile_words<AlbumType>({
    {"ალბომი", AT::Album}, {"ep", AT::Ep}, {"სინგლი", AT::Single}, {"აუდიოწიგნი", AT::Audiobook},
    {"შოუ", AT::Show}});

// The Cyrillic "м" is short for "мың", a thousand, and both are 3. The same letter is a million in
// the Macedonian table, so "5 м" is 5,000 here and 5,000,000 there.
constexpr auto kKkNumbers = compile_words<std::uint8_t>({
    {"м", 3}, {"мың", 3}, {"млн", 6}, {"млрд", 9}});
// "ешкім" means "nobody", which amounts to zero viewers.
constexpr auto kKkNoDigit = compile_words<std::uint8_t>({
    {"ешкім", 0}});
// "сағ" is a shortening of "сағат", and both are an hour. The noun has no plural after a numeral.
constexpr auto kKkTimeUnits = compile_words<TimeUnitWord>({
    {"с", TimeUnitWord{TU::Second, 1}}, {"секунд", TimeUnitWord{TU::Second, 1}},
    {"мин", TimeUnitWord{TU::Minute, 1}}, {"минут", TimeUnitWord{TU::Minute, 1}},
    {"сағ", TimeUnitWord{TU::Hour, 1}}, {"сағат", TimeUnitWord{TU::Hour, 1}},
    {"күн", TimeUnitWord{TU::Day, 1}}, {"апта", TimeUnitWord{TU::Week, 1}},
    {"ай", TimeUnitWord{TU::Month, 1}}, {"жыл", TimeUnitWord{TU::Year, 1}}});
constexpr auto kKkAlbums = compile_words<AlbumType>({
    {"альбом", AT::Album}, {"ep", AT::Ep}, {"сингл", AT::Single}, {"аудиокітап", AT::Audiobook},
    {"шоу", AT::Show}});

// "3 លាន" is 3,000,000. Khmer has no no-digit table, so kKm passes an empty one.
constexpr auto kKmNumbers = compile_words<std::uint8_t>({
    {"ពាន់", 3}, {"លាន", 6}, {"ប៊ីលាន", 9}});
// The word for second, "វិនាទី", ends with the word for minute, "នាទី". A search for keys inside a
// text would find a minute in each second, wrong by a factor of 60, so the longer key has to win.
constexpr auto kKmTimeUnits = compile_words<TimeUnitWord>({
    {"វិនាទី", TimeUnitWord{TU::Second, 1}}, {"នាទី", TimeUnitWord{TU::Minute, 1}},
    {"ម៉ោង", TimeUnitWord{TU::Hour, 1}}, {"ថ្ងៃ", TimeUnitWord{TU::Day, 1}},
    {"សប្ដាហ៍", TimeUnitWord{TU::Week, 1}}, {"ខែ", TimeUnitWord{TU::Month, 1}},
    {"ឆ្នាំ", TimeUnitWord{TU::Year, 1}}});
constexpr auto kKmAlbums = compile_words<AlbumType>({
    {"អាល់ប៊ុម", AT::Album}, {"ep", AT::Ep}, {"ចម្រៀងទោល", AT::Single}, {"សៀវភៅជាសំឡេង", AT::Audiobook},
    {"កម្មវិធី", AT::Show}});

// Only lakh and crore are listed, as in the Malayalam and Tamil tables: "2 ಕೋಟಿ" is 2 × 10^7 =
// 20,000,000.
constexpr auto kKnNumbers = compile_words<std::uint8_t>({
    {"ಲಕ್ಷ", 5}, {"ಕೋಟಿ", 7}});
// The negation is joined to the word for views, so the key is the whole statement in one word.
constexpr auto kKnNoDigit = compile_words<std::uint8_t>({
    {"ವೀಕ್ಷಣೆಗಳಿಲ್ಲ", 0}});
// Each of the seven units has a singular and a plural in -ಗಳು, and the count stays 1 for both.
constexpr auto kKnTimeUnits = compile_words<TimeUnitWord>({
    {"ಸೆಕೆಂಡ್", TimeUnitWord{TU::Second, 1}}, {"ಸೆಕೆಂಡುಗಳು", TimeUnitWord{TU::Second, 1}},
    {"ನಿಮಿಷ", TimeUnitWord{TU::Minute, 1}}, {"ನಿಮಿಷಗಳು", TimeUnitWord{TU::Minute, 1}},
    {"ಗಂಟೆ", TimeUnitWord{TU::Hour, 1}}, {"ಗಂಟೆಗಳು", TimeUnitWord{TU::Hour, 1}},
    {"ದಿನ", TimeUnitWord{TU::Day, 1}}, {"ದಿನಗಳು", TimeUnitWord{TU::Day, 1}},
    {"ವಾರ", TimeUnitWord{TU::Week, 1}}, {"ವಾರಗಳು", TimeUnitWord{TU::Week, 1}},
    {"ತಿಂಗಳು", TimeUnitWord{TU::Month, 1}}, {"ತಿಂಗಳುಗಳು", TimeUnitWord{TU::Month, 1}},
    {"ವರ್ಷ", TimeUnitWord{TU::Year, 1}}, {"ವರ್ಷಗಳು", TimeUnitWord{TU::Year, 1}}});
constexpr auto kKnAlbums = compile_words<AlbumType>({
    {"ಆಲ್ಬಮ್", AT::Album}, {"ep", AT::Ep}, {"ಸಿಂಗಲ್", AT::Single}, {"ಆಡಿಯೋಬುಕ್", AT::Audiobook},
    {"ಕಾರ್ಯಕ್ರಮ", AT::Show}});

// Mixes a thousand with the four-digit groups: "3천" is 3,000, "3만" is 30,000 and "1.2억" is
// 120,000,000. There is no single word here for a million, which would be 100만, or 100 × 10^4.
constexpr auto kKoNumbers = compile_words<std::uint8_t>({
    {"천", 3}, {"만", 4}, {"억", 8}});
// "없" is a stem and not a complete word; forms such as "없음" begin with it. It is therefore meant
// for a lookup by syllable.
constexpr auto kKoNoDigit = compile_words<std::uint8_t>({
    {"없", 0}});
// Single syllables that open or close the usual words: "시" begins "시간" and "월" ends "개월". The
// syllable alone is enough to choose the unit.
constexpr auto kKoTimeUnits = compile_words<TimeUnitWord>({
    {"초", TimeUnitWord{TU::Second, 1}}, {"분", TimeUnitWord{TU::Minute, 1}},
    {"시", TimeUnitWord{TU::Hour, 1}}, {"일", TimeUnitWord{TU::Day, 1}}, {"주", TimeUnitWord{TU::Week, 1}},
    {"월", TimeUnitWord{TU::Month, 1}}, {"년", TimeUnitWord{TU::Year, 1}}});
constexpr auto kKoAlbums = compile_words<AlbumType>({
    {"앨범", AT::Album}, {"ep", AT::Ep}, {"싱글", AT::Single}, {"오디오북", AT::Audiobook}, {"프로그램", AT::Show}});

// The billion is abbreviated "млд", without the р that the Kazakh and Russian keys have, so "2
// млд" is 2,000,000,000.
constexpr auto kKyNumbers = compile_words<std::uint8_t>({
    {"миң", 3}, {"млн", 6}, {"млд", 9}});
constexpr auto kKyNoDigit = compile_words<std::uint8_t>({
    {"эч", 0}});
// "саат" is the hour, spelled with a double vowel where Kazakh has "сағат". Day, week, month and
// year are "күн", "апта", "ай" and "жыл" in both tables.
constexpr auto kKyTimeUnits = compile_words<TimeUnitWord>({
    {"сек", TimeUnitWord{TU::Second, 1}}, {"секунд", TimeUnitWord{TU::Second, 1}},
    {"мүн", TimeUnitWord{TU::Minute, 1}}, {"мүнөт", TimeUnitWord{TU::Minute, 1}},
    {"саат", TimeUnitWord{TU::Hour, 1}}, {"күн", TimeUnitWord{TU::Day, 1}},
    {"апта", TimeUnitWord{TU::Week, 1}}, {"ай", TimeUnitWord{TU::Month, 1}},
    {"жыл", TimeUnitWord{TU::Year, 1}}});
constexpr auto kKyAlbums = compile_words<AlbumType>({
    {"альбом", AT::Album}, {"ep", AT::Ep}, {"сингл", AT::Single}, {"аудиокитеп", AT::Audiobook},
    {"шоу", AT::Show}});

constexpr auto kLoNumbers = compile_words<std::uint8_t>({
    {"ກີບ", 3}, {"ພັນ", 3}, {"ລ້ານ", 6}, {"ຕື້", 9}});
// The key is a complete sentence saying that nobody has watched yet. Lao does not put spaces
// between words, so the sentence forms one unbroken string.
constexpr auto kLoNoDigit = compile_words<std::uint8_t>({
    {"ຍັງບໍ່ມີຄົນເບິ່ງເທື່ອ", 0}});
// "ວິນາທີ", the second, contains "ນາທີ", the minute, at its end. As in Khmer, the longer key has
// to be preferred.
constexpr auto kLoTimeUnits = compile_words<TimeUnitWord>({
    {"ວິນາທີ", TimeUnitWord{TU::Second, 1}}, {"ນາທີ", TimeUnitWord{TU::Minute, 1}},
    {"ຊົ່ວໂມງ", TimeUnitWord{TU::Hour, 1}}, {"ມື້", TimeUnitWord{TU::Day, 1}},
    {"ອາທິດ", TimeUnitWord{TU::Week, 1}}, {"ເດືອນ", TimeUnitWord{TU::Month, 1}},
    {"ປີ", TimeUnitWord{TU::Year, 1}}});
constexpr auto kLoAlbums = compile_words<AlbumType>({
    {"ອະລະບໍ້າ", AT::Album}, {"ep", AT::Ep}, {"ຊິງເກິນ", AT::Single}, {"ປຶ້ມສຽງ", AT::Audiobook},
    {"ລາຍການ", AT::Show}});

// "tūkst" is the thousand: "40 tūkst" is 40,000. The long vowel mark is part of the key.
constexpr auto kLtNumbers = compile_words<std::uint8_t>({
    {"tūkst", 3}, {"mln", 6}, {"mlrd", 9}});
constexpr auto kLtNoDigit = compile_words<std::uint8_t>({
    {"nėra", 0}});
// The form follows the number, as in "1 diena", "2 dienos" and "10 dienų", so full words come in
// threes. "metai", the year, exists only in the plural and therefore has two keys. "val" is the
// short form for hour.
constexpr auto kLtTimeUnits = compile_words<TimeUnitWord>({
    {"sek", TimeUnitWord{TU::Second, 1}}, {"sekundė", TimeUnitWord{TU::Second, 1}},
    {"sekundės", TimeUnitWord{TU::Second, 1}}, {"sekundžių", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minutė", TimeUnitWord{TU::Minute, 1}},
    {"minutės", TimeUnitWord{TU::Minute, 1}}, {"minučių", TimeUnitWord{TU::Minute, 1}},
    {"val", TimeUnitWord{TU::Hour, 1}}, {"valanda", TimeUnitWord{TU::Hour, 1}},
    {"valandos", TimeUnitWord{TU::Hour, 1}}, {"valandų", TimeUnitWord{TU::Hour, 1}},
    {"diena", TimeUnitWord{TU::Day, 1}}, {"dienos", TimeUnitWord{TU::Day, 1}},
    {"dienų", TimeUnitWord{TU::Day, 1}}, {"savaitė", TimeUnitWord{TU::Week, 1}},
    {"savaitės", TimeUnitWord{TU::Week, 1}}, {"savaičių", TimeUnitWord{TU::Week, 1}},
    {"mėnuo", TimeUnitWord{TU::Month, 1}}, {"mėnesiai", TimeUnitWord{TU::Month, 1}},
    {"mėnesių", TimeUnitWord{TU::Month, 1}}, {"metai", TimeUnitWord{TU::Year, 1}},
    {"metų", TimeUnitWord{TU::Year, 1}}});
// "garsinė knyga", the audiobook, is a two-word key.
constexpr auto kLtAlbums = compile_words<AlbumType>({
    {"albumas", AT::Album}, {"albumai", AT::Album}, {"ep", AT::Ep}, {"singlas", AT::Single},
    {"singlai", AT::Single}, {"garsinė knyga", AT::Audiobook}, {"laida", AT::Show}});

// "mljrd" keeps the j that the Lithuanian "mlrd" lacks; both are 9. "tūkst" is shared by the two
// tables.
constexpr auto kLvNumbers = compile_words<std::uint8_t>({
    {"tūkst", 3}, {"milj", 6}, {"mljrd", 9}});
constexpr auto kLvNoDigit = compile_words<std::uint8_t>({
    {"nav", 0}});
// The third form of each full word can change a consonant before its ending, as in "sekunde" with
// "sekunžu" and "minūte" with "minūšu". Such forms cannot be reached by cutting off the ending, so
// they are listed.
constexpr auto kLvTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekunde", TimeUnitWord{TU::Second, 1}},
    {"sekundes", TimeUnitWord{TU::Second, 1}}, {"sekunžu", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minūte", TimeUnitWord{TU::Minute, 1}},
    {"minūtes", TimeUnitWord{TU::Minute, 1}}, {"minūšu", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"stunda", TimeUnitWord{TU::Hour, 1}},
    {"stundas", TimeUnitWord{TU::Hour, 1}}, {"stundu", TimeUnitWord{TU::Hour, 1}},
    {"diena", TimeUnitWord{TU::Day, 1}}, {"dienas", TimeUnitWord{TU::Day, 1}},
    {"dienu", TimeUnitWord{TU::Day, 1}}, {"nedēļa", TimeUnitWord{TU::Week, 1}},
    {"nedēļas", TimeUnitWord{TU::Week, 1}}, {"nedēļu", TimeUnitWord{TU::Week, 1}},
    {"mēnesis", TimeUnitWord{TU::Month, 1}}, {"mēneši", TimeUnitWord{TU::Month, 1}},
    {"mēnešu", TimeUnitWord{TU::Month, 1}}, {"gads", TimeUnitWord{TU::Year, 1}},
    {"gadi", TimeUnitWord{TU::Year, 1}}, {"gadu", TimeUnitWord{TU::Year, 1}}});
// "albums" is a singular in Latvian, since masculine nouns end in s, and "albumi" is its plural.
constexpr auto kLvAlbums = compile_words<AlbumType>({
    {"albums", AT::Album}, {"albumi", AT::Album}, {"ep", AT::Ep}, {"singls", AT::Single},
    {"singli", AT::Single}, {"audiogrāmata", AT::Audiobook}, {"raidījums", AT::Show}});

// The keys overlap: "милј", 10^9, begins with "мил", 10^6, and ends with "илј", 10^3. "2 милј" is
// 2,000,000,000 only if the complete key is compared; a partial match would lose a factor of 1,000
// or more.
constexpr auto kMkNumbers = compile_words<std::uint8_t>({
    {"илј", 3}, {"м", 6}, {"мил", 6}, {"милј", 9}});
constexpr auto kMkNoDigit = compile_words<std::uint8_t>({
    {"нема", 0}});
// "година" is a year, as in Bulgarian, while the Ukrainian table has the same letters for an hour.
// "часови" is the plural of hour in place of the Bulgarian "часове".
constexpr auto kMkTimeUnits = compile_words<TimeUnitWord>({
    {"сек", TimeUnitWord{TU::Second, 1}}, {"секунда", TimeUnitWord{TU::Second, 1}},
    {"секунди", TimeUnitWord{TU::Second, 1}}, {"мин", TimeUnitWord{TU::Minute, 1}},
    {"минута", TimeUnitWord{TU::Minute, 1}}, {"минути", TimeUnitWord{TU::Minute, 1}},
    {"ч", TimeUnitWord{TU::Hour, 1}}, {"час", TimeUnitWord{TU::Hour, 1}},
    {"часа", TimeUnitWord{TU::Hour, 1}}, {"часови", TimeUnitWord{TU::Hour, 1}},
    {"ден", TimeUnitWord{TU::Day, 1}}, {"дена", TimeUnitWord{TU::Day, 1}},
    {"недела", TimeUnitWord{TU::Week, 1}}, {"недели", TimeUnitWord{TU::Week, 1}},
    {"месец", TimeUnitWord{TU::Month, 1}}, {"месеци", TimeUnitWord{TU::Month, 1}},
    {"година", TimeUnitWord{TU::Year, 1}}, {"години", TimeUnitWord{TU::Year, 1}}});
constexpr auto kMkAlbums = compile_words<AlbumType>({
    {"албум", AT::Album}, {"албуми", AT::Album}, {"ep", AT::Ep}, {"сингл", AT::Single},
    {"синглови", AT::Single}, {"аудиокнига", AT::Audiobook}, {"емисија", AT::Show}});

// "5 ലക്ഷം" is 5 × 10^5 = 500,000 and "5 കോടി" a hundred times that.
constexpr auto kMlNumbers = compile_words<std::uint8_t>({
    {"ലക്ഷം", 5}, {"കോടി", 7}});
// A negation meaning that there is none, with the count 0.
constexpr auto kMlNoDigit = compile_words<std::uint8_t>({
    {"ഇല്ല", 0}});
// One form per unit, each with count 1, so the amount comes from the numeral in the text.
constexpr auto kMlTimeUnits = compile_words<TimeUnitWord>({
    {"സെക്കൻഡ്", TimeUnitWord{TU::Second, 1}}, {"മിനിറ്റ്", TimeUnitWord{TU::Minute, 1}},
    {"മണിക്കൂർ", TimeUnitWord{TU::Hour, 1}}, {"ദിവസം", TimeUnitWord{TU::Day, 1}},
    {"ആഴ്ച", TimeUnitWord{TU::Week, 1}}, {"മാസം", TimeUnitWord{TU::Month, 1}},
    {"വർഷം", TimeUnitWord{TU::Year, 1}}});
constexpr auto kMlAlbums = compile_words<AlbumType>({
    {"ആൽബം", AT::Album}, {"ep", AT::Ep}, {"സിംഗിൾ", AT::Single}, {"ഓഡിയോബുക്ക്", AT::Audiobook},
    {"ഷോ", AT::Show}});

// The number words are written in full and not shortened: "7 мянга" is 7,000 and "7 сая" is
// 7,000,000.
constexpr auto kMnNumbers = compile_words<std::uint8_t>({
    {"мянга", 3}, {"сая", 6}, {"тэрбум", 9}});
// The ending -гүй means "without", so a single word says that there are no views.
constexpr auto kMnNoDigit = compile_words<std::uint8_t>({
    {"үзэлтгүй", 0}});
// The Mongolian term for a week is two words, "долоо хоног", and either of them gives Week. Code
// that added up each hit would count such a week twice, so only one of the pair should contribute.
constexpr auto kMnTimeUnits = compile_words<TimeUnitWord>({
    {"сек", TimeUnitWord{TU::Second, 1}}, {"секунд", TimeUnitWord{TU::Second, 1}},
    {"мин", TimeUnitWord{TU::Minute, 1}}, {"минут", TimeUnitWord{TU::Minute, 1}},
    {"ц", TimeUnitWord{TU::Hour, 1}}, {"цаг", TimeUnitWord{TU::Hour, 1}},
    {"өдөр", TimeUnitWord{TU::Day, 1}}, {"долоо", TimeUnitWord{TU::Week, 1}},
    {"хоног", TimeUnitWord{TU::Week, 1}}, {"сар", TimeUnitWord{TU::Month, 1}},
    {"жил", TimeUnitWord{TU::Year, 1}}});
// "цомог" is a native word, so this is one of the album keys that do not resemble "album".
constexpr auto kMnAlbums = compile_words<AlbumType>({
    {"цомог", AT::Album}, {"ep", AT::Ep}, {"сингл", AT::Single}, {"аудио ном", AT::Audiobook},
    {"шоу", AT::Show}});

// "ह" is the thousand cut down to its first letter: "6 ह" is 6,000. The remaining words are
// complete, up to "अब्ज" for 10^9.
constexpr auto kMrNumbers = compile_words<std::uint8_t>({
    {"ह", 3}, {"लाख", 5}, {"कोटी", 7}, {"अब्ज", 9}});
constexpr auto kMrNoDigit = compile_words<std::uint8_t>({
    {"नाहीत", 0}});
// Minute, week, month and year take -े in the plural and are listed twice; hour and day do not
// change.
constexpr auto kMrTimeUnits = compile_words<TimeUnitWord>({
    {"सेकंद", TimeUnitWord{TU::Second, 1}}, {"मिनिट", TimeUnitWord{TU::Minute, 1}},
    {"मिनिटे", TimeUnitWord{TU::Minute, 1}}, {"तास", TimeUnitWord{TU::Hour, 1}},
    {"दिवस", TimeUnitWord{TU::Day, 1}}, {"आठवडा", TimeUnitWord{TU::Week, 1}},
    {"आठवडे", TimeUnitWord{TU::Week, 1}}, {"महिना", TimeUnitWord{TU::Month, 1}},
    {"महिने", TimeUnitWord{TU::Month, 1}}, {"वर्ष", TimeUnitWord{TU::Year, 1}},
    {"वर्षे", TimeUnitWord{TU::Year, 1}}});
constexpr auto kMrAlbums = compile_words<AlbumType>({
    {"अल्बम", AT::Album}, {"ep", AT::Ep}, {"सिंगल", AT::Single}, {"ऑडिओबुक", AT::Audiobook},
    {"शो", AT::Show}});

// "j" is the million, from "juta": "3 j" is 3,000,000. The same letter is an hour in kMsTimeUnits,
// so the two tables must be searched for different kinds of text.
constexpr auto kMsNumbers = compile_words<std::uint8_t>({
    {"j", 6}, {"b", 9}});
constexpr auto kMsNoDigit = compile_words<std::uint8_t>({
    {"tiada", 0}});
// "saat" is a second in Malay but an hour in the Azerbaijani and Turkish tables, a factor of
// 3,600. The Malay hour is "jam", with "j" as its short form.
constexpr auto kMsTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"saat", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minit", TimeUnitWord{TU::Minute, 1}},
    {"j", TimeUnitWord{TU::Hour, 1}}, {"jam", TimeUnitWord{TU::Hour, 1}},
    {"hari", TimeUnitWord{TU::Day, 1}}, {"minggu", TimeUnitWord{TU::Week, 1}},
    {"bulan", TimeUnitWord{TU::Month, 1}}, {"tahun", TimeUnitWord{TU::Year, 1}}});
// Takes both the Malay "perseorangan" and the English "single" for a single.
constexpr auto kMsAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single}, {"perseorangan", AT::Single},
    {"buku audio", AT::Audiobook}, {"rancangan", AT::Show}});

// Has a word for each power from 10^3 to 10^7, without the gaps found in most scales: "2 သောင်း"
// is 20,000 and "2 သိန်း" is 200,000. "ထ" is the short form of "ထောင်", a thousand.
constexpr auto kMyNumbers = compile_words<std::uint8_t>({
    {"ထ", 3}, {"ထောင်", 3}, {"သောင်း", 4}, {"သိန်း", 5}, {"သန်း", 6}, {"ကုဋေ", 7}});
// The second key is the Burmese digit one, with its own value. Other Burmese digits are not listed
// here.
constexpr auto kMyNoDigit = compile_words<std::uint8_t>({
    {"မရှိ", 0}, {"၁", 1}});
// "လ", the month, is a single letter that also occurs inside other words, including the album key
// in the next table. It has to stand alone to mean a month.
constexpr auto kMyTimeUnits = compile_words<TimeUnitWord>({
    {"စက္ကန့်", TimeUnitWord{TU::Second, 1}}, {"မိနစ်", TimeUnitWord{TU::Minute, 1}},
    {"နာရီ", TimeUnitWord{TU::Hour, 1}}, {"ရက်", TimeUnitWord{TU::Day, 1}},
    {"ပတ်", TimeUnitWord{TU::Week, 1}}, {"လ", TimeUnitWord{TU::Month, 1}},
    {"နှစ်", TimeUnitWord{TU::Year, 1}}});
constexpr auto kMyAlbums = compile_words<AlbumType>({
    {"အယ်လ်ဘမ်", AT::Album}, {"ep", AT::Ep}, {"တစ်ပုဒ်တည်း", AT::Single}, {"အသံစာအုပ်", AT::Audiobook},
    {"ရှိုး", AT::Show}});

// Counts in lakh and crore like Hindi, but with full words: "करोड" is 7 and "अरब" is 9, where the
// Hindi table has two abbreviations.
constexpr auto kNeNumbers = compile_words<std::uint8_t>({
    {"हजार", 3}, {"लाख", 5}, {"करोड", 7}, {"अरब", 9}});
constexpr auto kNeNoDigit = compile_words<std::uint8_t>({
    {"छैन", 0}});
// "महिना" is the month, with a short vowel in the middle, while the Hindi table has "महीना" with a
// long one. The two spellings do not match each other.
constexpr auto kNeTimeUnits = compile_words<TimeUnitWord>({
    {"सेकेन्ड", TimeUnitWord{TU::Second, 1}}, {"मिनेट", TimeUnitWord{TU::Minute, 1}},
    {"घण्टा", TimeUnitWord{TU::Hour, 1}}, {"दिन", TimeUnitWord{TU::Day, 1}},
    {"हप्ता", TimeUnitWord{TU::Week, 1}}, {"महिना", TimeUnitWord{TU::Month, 1}},
    {"वर्ष", TimeUnitWord{TU::Year, 1}}});
constexpr auto kNeAlbums = compile_words<AlbumType>({
    {"एल्बम", AT::Album}, {"ep", AT::Ep}, {"एकल", AT::Single}, {"अडियोबुक", AT::Audiobook},
    {"कार्यक्रम", AT::Show}});

// The billion is "mld" here and "mljrd" or "mlrd" in some other tables. "3 mld" is 3,000,000,000.
constexpr auto kNlNumbers = compile_words<std::uint8_t>({
    {"mln", 6}, {"mld", 9}});
constexpr auto kNlNoDigit = compile_words<std::uint8_t>({
    {"geen", 0}});
// "uur" and "jaar" stay in the singular after a number, as in "3 uur", so they have no plural key.
// "week" loses a vowel in the plural "weken", which is why both are needed. "u" is the short form
// of the hour.
constexpr auto kNlTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sec", TimeUnitWord{TU::Second, 1}},
    {"seconde", TimeUnitWord{TU::Second, 1}}, {"seconden", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minuut", TimeUnitWord{TU::Minute, 1}},
    {"minuten", TimeUnitWord{TU::Minute, 1}}, {"u", TimeUnitWord{TU::Hour, 1}},
    {"uur", TimeUnitWord{TU::Hour, 1}}, {"dag", TimeUnitWord{TU::Day, 1}},
    {"dagen", TimeUnitWord{TU::Day, 1}}, {"week", TimeUnitWord{TU::Week, 1}},
    {"weken", TimeUnitWord{TU::Week, 1}}, {"maand", TimeUnitWord{TU::Month, 1}},
    {"maanden", TimeUnitWord{TU::Month, 1}}, {"jaar", TimeUnitWord{TU::Year, 1}}});
constexpr auto kNlAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albums", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"singles", AT::Single}, {"audioboek", AT::Audiobook}, {"programma", AT::Show}});

// "mill" is the million; with one l less it would be the "mil" of other tables, which is 3 in some
// and 6 in others. "2 mill" is 2,000,000.
constexpr auto kNoNumbers = compile_words<std::uint8_t>({
    {"mill", 6}, {"mrd", 9}});
// The accent in "én" marks the numeral one as opposed to the article "en", so it must stay. It
// gives 1 and "ingen" gives 0.
constexpr auto kNoNoDigit = compile_words<std::uint8_t>({
    {"ingen", 0}, {"én", 1}});
// Reads like the Danish table, with "time" for an hour, but the spelling differs in places:
// "minutt", "dager" and "uke" against "minut", "dage" and "uge".
constexpr auto kNoTimeUnits = compile_words<TimeUnitWord>({
    {"sek", TimeUnitWord{TU::Second, 1}}, {"sekund", TimeUnitWord{TU::Second, 1}},
    {"sekunder", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minutt", TimeUnitWord{TU::Minute, 1}}, {"minutter", TimeUnitWord{TU::Minute, 1}},
    {"t", TimeUnitWord{TU::Hour, 1}}, {"time", TimeUnitWord{TU::Hour, 1}},
    {"timer", TimeUnitWord{TU::Hour, 1}}, {"dag", TimeUnitWord{TU::Day, 1}},
    {"dager", TimeUnitWord{TU::Day, 1}}, {"uke", TimeUnitWord{TU::Week, 1}},
    {"uker", TimeUnitWord{TU::Week, 1}}, {"måned", TimeUnitWord{TU::Month, 1}},
    {"måneder", TimeUnitWord{TU::Month, 1}}, {"år", TimeUnitWord{TU::Year, 1}}});
constexpr auto kNoAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumer", AT::Album}, {"ep", AT::Ep}, {"singel", AT::Single},
    {"singler", AT::Single}, {"lydbok", AT::Audiobook}, {"program", AT::Show}});

// Each abbreviation occurs three times: bare, with ଜଣ, the classifier for people, and with ଟି, the
// one for things. The classifier does not change the value, so "5 ହ", "5 ହଜଣ" and "5 ହଟି" are all
// 5,000.
constexpr auto kOrNumbers = compile_words<std::uint8_t>({
    {"ହ", 3}, {"ହଜଣ", 3}, {"ହଟି", 3}, {"ନି", 6}, {"ନିଜଣ", 6}, {"ନିଟି", 6}, {"ବି", 9}, {"ବିଜଣ", 9},
    {"ବିଟି", 9}});
// The word for "not", giving 0.
constexpr auto kOrNoDigit = compile_words<std::uint8_t>({
    {"ନାହିଁ", 0}});
constexpr auto kOrTimeUnits = compile_words<TimeUnitWord>({
    {"ସେକେଣ୍ଡ", TimeUnitWord{TU::Second, 1}}, {"ମିନିଟ", TimeUnitWord{TU::Minute, 1}},
    {"ଘଣ୍ଟା", TimeUnitWord{TU::Hour, 1}}, {"ଦିନ", TimeUnitWord{TU::Day, 1}},
    {"ସପ୍ତାହ", TimeUnitWord{TU::Week, 1}}, {"ମାସ", TimeUnitWord{TU::Month, 1}},
    {"ବର୍ଷ", TimeUnitWord{TU::Year, 1}}});
constexpr auto kOrAlbums = compile_words<AlbumType>({
    {"ଆଲବମ", AT::Album}, {"ep", AT::Ep}, {"ସିଙ୍ଗଲ", AT::Single}, {"ଅଡିଓବୁକ", AT::Audiobook},
    {"ସୋ", AT::Show}});

// The thousand is followed by lakh, crore and "ਅਰਬ": "8 ਲੱਖ" is 8 × 10^5 = 800,000.
constexpr auto kPaNumbers = compile_words<std::uint8_t>({
    {"ਹਜ਼ਾਰ", 3}, {"ਲੱਖ", 5}, {"ਕਰੋੜ", 7}, {"ਅਰਬ", 9}});
constexpr auto kPaNoDigit = compile_words<std::uint8_t>({
    {"ਨਹੀਂ", 0}});
// Hour, week and month end in -ਾ for one and -ੇ for several; the remaining units have one form.
constexpr auto kPaTimeUnits = compile_words<TimeUnitWord>({
    {"ਸਕਿੰਟ", TimeUnitWord{TU::Second, 1}}, {"ਮਿੰਟ", TimeUnitWord{TU::Minute, 1}},
    {"ਘੰਟਾ", TimeUnitWord{TU::Hour, 1}}, {"ਘੰਟੇ", TimeUnitWord{TU::Hour, 1}},
    {"ਦਿਨ", TimeUnitWord{TU::Day, 1}}, {"ਹਫ਼ਤਾ", TimeUnitWord{TU::Week, 1}},
    {"ਹਫ਼ਤੇ", TimeUnitWord{TU::Week, 1}}, {"ਮਹੀਨਾ", TimeUnitWord{TU::Month, 1}},
    {"ਮਹੀਨੇ", TimeUnitWord{TU::Month, 1}}, {"ਸਾਲ", TimeUnitWord{TU::Year, 1}}});
constexpr auto kPaAlbums = compile_words<AlbumType>({
    {"ਐਲਬਮ", AT::Album}, {"ep", AT::Ep}, {"ਸਿੰਗਲ", AT::Single}, {"ਆਡੀਓਬੁੱਕ", AT::Audiobook},
    {"ਸ਼ੋਅ", AT::Show}});

// "tys" is the thousand, so "25 tys" is 25,000.
constexpr auto kPlNumbers = compile_words<std::uint8_t>({
    {"tys", 3}, {"mln", 6}, {"mld", 9}});
// "brak" means "lack of", so the text states that there are none.
constexpr auto kPlNoDigit = compile_words<std::uint8_t>({
    {"brak", 0}});
// The year has three keys from two roots: "1 rok", "2 lata", "5 lat". The day needs only two,
// because "dni" follows each number above one. Abbreviations are listed for second, minute and
// hour.
constexpr auto kPlTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sek", TimeUnitWord{TU::Second, 1}},
    {"sekunda", TimeUnitWord{TU::Second, 1}}, {"sekundy", TimeUnitWord{TU::Second, 1}},
    {"sekund", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuta", TimeUnitWord{TU::Minute, 1}}, {"minuty", TimeUnitWord{TU::Minute, 1}},
    {"minut", TimeUnitWord{TU::Minute, 1}}, {"godz", TimeUnitWord{TU::Hour, 1}},
    {"godzina", TimeUnitWord{TU::Hour, 1}}, {"godziny", TimeUnitWord{TU::Hour, 1}},
    {"godzin", TimeUnitWord{TU::Hour, 1}}, {"dzień", TimeUnitWord{TU::Day, 1}},
    {"dni", TimeUnitWord{TU::Day, 1}}, {"tydzień", TimeUnitWord{TU::Week, 1}},
    {"tygodnie", TimeUnitWord{TU::Week, 1}}, {"tygodni", TimeUnitWord{TU::Week, 1}},
    {"miesiąc", TimeUnitWord{TU::Month, 1}}, {"miesiące", TimeUnitWord{TU::Month, 1}},
    {"miesięcy", TimeUnitWord{TU::Month, 1}}, {"rok", TimeUnitWord{TU::Year, 1}},
    {"lata", TimeUnitWord{TU::Year, 1}}, {"lat", TimeUnitWord{TU::Year, 1}}});
// "single" is both the English word and the Polish plural of "singiel"; either way the type is
// Single.
constexpr auto kPlAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumy", AT::Album}, {"ep", AT::Ep}, {"singiel", AT::Single},
    {"single", AT::Single}, {"audiobook", AT::Audiobook}, {"program", AT::Show}});

// "mi", the million, is the beginning of "mil", the thousand. "5 mil" is 5,000 and "5 mi" is
// 5,000,000, so a match that accepted a prefix could be wrong by a factor of 1,000.
constexpr auto kPtNumbers = compile_words<std::uint8_t>({
    {"mil", 3}, {"mi", 6}, {"bi", 9}});
// Only the word for one is listed; this table has no word for zero.
constexpr auto kPtNoDigit = compile_words<std::uint8_t>({
    {"um", 1}});
// "mês" carries an accent that its plural "meses" drops, so the plural does not begin with the
// singular.
constexpr auto kPtTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"segundo", TimeUnitWord{TU::Second, 1}},
    {"segundos", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuto", TimeUnitWord{TU::Minute, 1}}, {"minutos", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hora", TimeUnitWord{TU::Hour, 1}},
    {"horas", TimeUnitWord{TU::Hour, 1}}, {"dia", TimeUnitWord{TU::Day, 1}},
    {"dias", TimeUnitWord{TU::Day, 1}}, {"semana", TimeUnitWord{TU::Week, 1}},
    {"semanas", TimeUnitWord{TU::Week, 1}}, {"mês", TimeUnitWord{TU::Month, 1}},
    {"meses", TimeUnitWord{TU::Month, 1}}, {"ano", TimeUnitWord{TU::Year, 1}},
    {"anos", TimeUnitWord{TU::Year, 1}}});
constexpr auto kPtAlbums = compile_words<AlbumType>({
    {"álbum", AT::Album}, {"álbuns", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"singles", AT::Single}, {"audiolivro", AT::Audiobook}, {"programa", AT::Show}});

// European Portuguese shares "mil" with kPtNumbers, but the larger steps differ: "m" is a million
// and "mm" a thousand million, 3 + 6 = 9. "2 mm" is therefore 2,000,000,000.
constexpr auto kPtPtNumbers = compile_words<std::uint8_t>({
    {"mil", 3}, {"m", 6}, {"mm", 9}});
// The same entries as kPtTimeUnits. The two variants differ in their number words and in the
// no-digit table, which kPtPt leaves empty.
constexpr auto kPtPtTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"segundo", TimeUnitWord{TU::Second, 1}},
    {"segundos", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minuto", TimeUnitWord{TU::Minute, 1}}, {"minutos", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hora", TimeUnitWord{TU::Hour, 1}},
    {"horas", TimeUnitWord{TU::Hour, 1}}, {"dia", TimeUnitWord{TU::Day, 1}},
    {"dias", TimeUnitWord{TU::Day, 1}}, {"semana", TimeUnitWord{TU::Week, 1}},
    {"semanas", TimeUnitWord{TU::Week, 1}}, {"mês", TimeUnitWord{TU::Month, 1}},
    {"meses", TimeUnitWord{TU::Month, 1}}, {"ano", TimeUnitWord{TU::Year, 1}},
    {"anos", TimeUnitWord{TU::Year, 1}}});
// Repeats kPtAlbums; change both if a word is right for both variants.
constexpr auto kPtPtAlbums = compile_words<AlbumType>({
    {"álbum", AT::Album}, {"álbuns", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"singles", AT::Single}, {"audiolivro", AT::Audiobook}, {"programa", AT::Show}});

// "mil" is a million, as in Czech and Croatian and unlike Spanish: "4 mil" is 4,000,000.
constexpr auto kRoNumbers = compile_words<std::uint8_t>({
    {"mil", 6}, {"mld", 9}});
// "nicio" gives 0 and "un", the word for one, gives 1.
constexpr auto kRoNoDigit = compile_words<std::uint8_t>({
    {"nicio", 0}, {"un", 1}});
// "luni" is the plural of month here, although the same letters also mean Monday. "an" is a year,
// as in French.
constexpr auto kRoTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"secundă", TimeUnitWord{TU::Second, 1}},
    {"secunde", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minut", TimeUnitWord{TU::Minute, 1}}, {"minute", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"oră", TimeUnitWord{TU::Hour, 1}},
    {"ore", TimeUnitWord{TU::Hour, 1}}, {"zi", TimeUnitWord{TU::Day, 1}},
    {"zile", TimeUnitWord{TU::Day, 1}}, {"săptămână", TimeUnitWord{TU::Week, 1}},
    {"săptămâni", TimeUnitWord{TU::Week, 1}}, {"lună", TimeUnitWord{TU::Month, 1}},
    {"luni", TimeUnitWord{TU::Month, 1}}, {"an", TimeUnitWord{TU::Year, 1}},
    {"ani", TimeUnitWord{TU::Year, 1}}});
// "discuri single" is the plural of a single and contains the shorter key "single"; both give the
// same type. The audiobook has the English word and the two-word "carte audio".
constexpr auto kRoAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albume", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"discuri single", AT::Single}, {"audiobook", AT::Audiobook}, {"carte audio", AT::Audiobook},
    {"emisiune", AT::Show}});

// "300 тыс" is 300 × 10^3 = 300,000. Russian has no no-digit table, so kRu passes an empty one.
constexpr auto kRuNumbers = compile_words<std::uint8_t>({
    {"тыс", 3}, {"млн", 6}, {"млрд", 9}});
// "лет" replaces the regular plural of "год" from five upwards, as in "5 лет", and shares no
// letters with it. "час" is an hour and "ч" its short form. The remaining units follow the pattern
// of one, two to four, and five or more.
constexpr auto kRuTimeUnits = compile_words<TimeUnitWord>({
    {"с", TimeUnitWord{TU::Second, 1}}, {"сек", TimeUnitWord{TU::Second, 1}},
    {"секунда", TimeUnitWord{TU::Second, 1}}, {"секунды", TimeUnitWord{TU::Second, 1}},
    {"секунд", TimeUnitWord{TU::Second, 1}}, {"мин", TimeUnitWord{TU::Minute, 1}},
    {"минута", TimeUnitWord{TU::Minute, 1}}, {"минуты", TimeUnitWord{TU::Minute, 1}},
    {"минут", TimeUnitWord{TU::Minute, 1}}, {"ч", TimeUnitWord{TU::Hour, 1}},
    {"час", TimeUnitWord{TU::Hour, 1}}, {"часа", TimeUnitWord{TU::Hour, 1}},
    {"часов", TimeUnitWord{TU::Hour, 1}}, {"день", TimeUnitWord{TU::Day, 1}},
    {"дня", TimeUnitWord{TU::Day, 1}}, {"дней", TimeUnitWord{TU::Day, 1}},
    {"неделя", TimeUnitWord{TU::Week, 1}}, {"недели", TimeUnitWord{TU::Week, 1}},
    {"недель", TimeUnitWord{TU::Week, 1}}, {"месяц", TimeUnitWord{TU::Month, 1}},
    {"месяца", TimeUnitWord{TU::Month, 1}}, {"месяцев", TimeUnitWord{TU::Month, 1}},
    {"год", TimeUnitWord{TU::Year, 1}}, {"года", TimeUnitWord{TU::Year, 1}},
    {"лет", TimeUnitWord{TU::Year, 1}}});
// "мини-альбом" has to be matched with its hyphen and as a whole, because "альбом" alone would
// give Album.
constexpr auto kRuAlbums = compile_words<AlbumType>({
    {"альбом", AT::Album}, {"альбомы", AT::Album}, {"ep", AT::Ep}, {"мини-альбом", AT::Ep},
    {"сингл", AT::Single}, {"синглы", AT::Single}, {"аудиокнига", AT::Audiobook}, {"шоу", AT::Show}});

// One-syllable short forms for 10^3, 10^6 and 10^9: "2 මි" is 2,000,000.
constexpr auto kSiNumbers = compile_words<std::uint8_t>({
    {"ද", 3}, {"මි", 6}, {"බි", 9}});
constexpr auto kSiNoDigit = compile_words<std::uint8_t>({
    {"නැත", 0}});
constexpr auto kSiTimeUnits = compile_words<TimeUnitWord>({
    {"තත්පර", TimeUnitWord{TU::Second, 1}}, {"මිනිත්තු", TimeUnitWord{TU::Minute, 1}},
    {"පැය", TimeUnitWord{TU::Hour, 1}}, {"දින", TimeUnitWord{TU::Day, 1}},
    {"සති", TimeUnitWord{TU::Week, 1}}, {"මාස", TimeUnitWord{TU::Month, 1}},
    {"වසර", TimeUnitWord{TU::Year, 1}}});
// The audiobook key contains zero-width joiners that shape its letters, besides an ordinary space.
// They are not visible, so the word should be copied and not retyped.
constexpr auto kSiAlbums = compile_words<AlbumType>({
    {"ඇල්බමය", AT::Album}, {"ep", AT::Ep}, {"තනි", AT::Single}, {"ශ්‍රව්‍ය පොත", AT::Audiobook},
    {"සංදර්ශනය", AT::Show}});

// The same words as in the Czech table: "tis" for 10^3, "mil" for 10^6 and "mld" for 10^9.
constexpr auto kSkNumbers = compile_words<std::uint8_t>({
    {"tis", 3}, {"mil", 6}, {"mld", 9}});
constexpr auto kSkNoDigit = compile_words<std::uint8_t>({
    {"žiadne", 0}});
// Differs from Czech in many accents, such as "minúta" and "týždeň", and in the year: "5 rokov"
// here, "5 let" there. The Czech forms are not accepted in its place.
constexpr auto kSkTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekunda", TimeUnitWord{TU::Second, 1}},
    {"sekundy", TimeUnitWord{TU::Second, 1}}, {"sekúnd", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minúta", TimeUnitWord{TU::Minute, 1}},
    {"minúty", TimeUnitWord{TU::Minute, 1}}, {"minút", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"hodina", TimeUnitWord{TU::Hour, 1}},
    {"hodiny", TimeUnitWord{TU::Hour, 1}}, {"hodín", TimeUnitWord{TU::Hour, 1}},
    {"deň", TimeUnitWord{TU::Day, 1}}, {"dni", TimeUnitWord{TU::Day, 1}},
    {"dní", TimeUnitWord{TU::Day, 1}}, {"týždeň", TimeUnitWord{TU::Week, 1}},
    {"týždne", TimeUnitWord{TU::Week, 1}}, {"týždňov", TimeUnitWord{TU::Week, 1}},
    {"mesiac", TimeUnitWord{TU::Month, 1}}, {"mesiace", TimeUnitWord{TU::Month, 1}},
    {"mesiacov", TimeUnitWord{TU::Month, 1}}, {"rok", TimeUnitWord{TU::Year, 1}},
    {"roky", TimeUnitWord{TU::Year, 1}}, {"rokov", TimeUnitWord{TU::Year, 1}}});
constexpr auto kSkAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumy", AT::Album}, {"ep", AT::Ep}, {"singel", AT::Single},
    {"single", AT::Single}, {"audiokniha", AT::Audiobook}, {"relácia", AT::Show}});

// The thousand is "tis", as in Croatian, but the higher steps are "mio" and "mrd": "2 mrd" is
// 2,000,000,000.
constexpr auto kSlNumbers = compile_words<std::uint8_t>({
    {"tis", 3}, {"mio", 6}, {"mrd", 9}});
// "brez" means "without" and gives 0.
constexpr auto kSlNoDigit = compile_words<std::uint8_t>({
    {"brez", 0}});
// Slovenian has a dual, as in "2 uri" and "2 leti", but these words carry count 1, unlike the
// Arabic duals with 2. The numeral is written in front of them, so a count of 2 would double the
// time.
constexpr auto kSlTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sekunda", TimeUnitWord{TU::Second, 1}},
    {"sekundi", TimeUnitWord{TU::Second, 1}}, {"sekunde", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minuta", TimeUnitWord{TU::Minute, 1}},
    {"minuti", TimeUnitWord{TU::Minute, 1}}, {"minute", TimeUnitWord{TU::Minute, 1}},
    {"h", TimeUnitWord{TU::Hour, 1}}, {"ura", TimeUnitWord{TU::Hour, 1}},
    {"uri", TimeUnitWord{TU::Hour, 1}}, {"ure", TimeUnitWord{TU::Hour, 1}},
    {"dan", TimeUnitWord{TU::Day, 1}}, {"dni", TimeUnitWord{TU::Day, 1}},
    {"dneva", TimeUnitWord{TU::Day, 1}}, {"teden", TimeUnitWord{TU::Week, 1}},
    {"tedna", TimeUnitWord{TU::Week, 1}}, {"tednov", TimeUnitWord{TU::Week, 1}},
    {"mesec", TimeUnitWord{TU::Month, 1}}, {"meseca", TimeUnitWord{TU::Month, 1}},
    {"mesecev", TimeUnitWord{TU::Month, 1}}, {"leto", TimeUnitWord{TU::Year, 1}},
    {"leti", TimeUnitWord{TU::Year, 1}}, {"let", TimeUnitWord{TU::Year, 1}}});
constexpr auto kSlAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumi", AT::Album}, {"ep", AT::Ep}, {"singel", AT::Single},
    {"singli", AT::Single}, {"zvočna knjiga", AT::Audiobook}, {"oddaja", AT::Show}});

// The thousand is written in full, "mijë", while million and billion are abbreviated: "9 mijë" is
// 9,000.
constexpr auto kSqNumbers = compile_words<std::uint8_t>({
    {"mijë", 3}, {"mln", 6}, {"mld", 9}});
// "nuk" is the negation, so the count is 0.
constexpr auto kSqNoDigit = compile_words<std::uint8_t>({
    {"nuk", 0}});
// Several units are listed with the ending -ë and again with -a, the indefinite and definite forms
// of the noun.
constexpr auto kSqTimeUnits = compile_words<TimeUnitWord>({
    {"sek", TimeUnitWord{TU::Second, 1}}, {"sekondë", TimeUnitWord{TU::Second, 1}},
    {"sekonda", TimeUnitWord{TU::Second, 1}}, {"min", TimeUnitWord{TU::Minute, 1}},
    {"minutë", TimeUnitWord{TU::Minute, 1}}, {"minuta", TimeUnitWord{TU::Minute, 1}},
    {"orë", TimeUnitWord{TU::Hour, 1}}, {"ora", TimeUnitWord{TU::Hour, 1}},
    {"ditë", TimeUnitWord{TU::Day, 1}}, {"javë", TimeUnitWord{TU::Week, 1}},
    {"java", TimeUnitWord{TU::Week, 1}}, {"muaj", TimeUnitWord{TU::Month, 1}},
    {"vit", TimeUnitWord{TU::Year, 1}}, {"vite", TimeUnitWord{TU::Year, 1}}});
constexpr auto kSqAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albume", AT::Album}, {"ep", AT::Ep}, {"këngë e vetme", AT::Single},
    {"single", AT::Single}, {"libër audio", AT::Audiobook}, {"emision", AT::Show}});

// "хиљ" is the thousand and "мил" the million, so "3 мил" is 3,000,000.
constexpr auto kSrNumbers = compile_words<std::uint8_t>({
    {"хиљ", 3}, {"мил", 6}, {"млрд", 9}});
constexpr auto kSrNoDigit = compile_words<std::uint8_t>({
    {"нема", 0}});
// The Cyrillic twin of kSrLatnTimeUnits: the same words in the same order, letter for letter in
// the other script. A word added to one is probably needed in the other.
constexpr auto kSrTimeUnits = compile_words<TimeUnitWord>({
    {"сек", TimeUnitWord{TU::Second, 1}}, {"секунда", TimeUnitWord{TU::Second, 1}},
    {"секунде", TimeUnitWord{TU::Second, 1}}, {"секунди", TimeUnitWord{TU::Second, 1}},
    {"мин", TimeUnitWord{TU::Minute, 1}}, {"минут", TimeUnitWord{TU::Minute, 1}},
    {"минута", TimeUnitWord{TU::Minute, 1}}, {"сат", TimeUnitWord{TU::Hour, 1}},
    {"сата", TimeUnitWord{TU::Hour, 1}}, {"сати", TimeUnitWord{TU::Hour, 1}},
    {"дан", TimeUnitWord{TU::Day, 1}}, {"дана", TimeUnitWord{TU::Day, 1}},
    {"недеља", TimeUnitWord{TU::Week, 1}}, {"недеље", TimeUnitWord{TU::Week, 1}},
    {"месец", TimeUnitWord{TU::Month, 1}}, {"месеца", TimeUnitWord{TU::Month, 1}},
    {"месеци", TimeUnitWord{TU::Month, 1}}, {"година", TimeUnitWord{TU::Year, 1}},
    {"године", TimeUnitWord{TU::Year, 1}}});
constexpr auto kSrAlbums = compile_words<AlbumType>({
    {"албум", AT::Album}, {"албуми", AT::Album}, {"ep", AT::Ep}, {"сингл", AT::Single},
    {"синглови", AT::Single}, {"аудио-књига", AT::Audiobook}, {"емисија", AT::Show}});

// The Latin spelling of kSrNumbers, with the same exponents. Bosnian shares "hilj", "mil" and
// "mlrd" but also accepts "mlr".
constexpr auto kSrLatnNumbers = compile_words<std::uint8_t>({
    {"hilj", 3}, {"mil", 6}, {"mlrd", 9}});
constexpr auto kSrLatnNoDigit = compile_words<std::uint8_t>({
    {"nema", 0}});
// The week is "nedelja", where the Bosnian table has "sedmica" and the Croatian one "tjedan", and
// the month is "mesec", not "mjesec". These spellings keep the three Latin tables apart.
constexpr auto kSrLatnTimeUnits = compile_words<TimeUnitWord>({
    {"sek", TimeUnitWord{TU::Second, 1}}, {"sekunda", TimeUnitWord{TU::Second, 1}},
    {"sekunde", TimeUnitWord{TU::Second, 1}}, {"sekundi", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minut", TimeUnitWord{TU::Minute, 1}},
    {"minuta", TimeUnitWord{TU::Minute, 1}}, {"sat", TimeUnitWord{TU::Hour, 1}},
    {"sata", TimeUnitWord{TU::Hour, 1}}, {"sati", TimeUnitWord{TU::Hour, 1}},
    {"dan", TimeUnitWord{TU::Day, 1}}, {"dana", TimeUnitWord{TU::Day, 1}},
    {"nedelja", TimeUnitWord{TU::Week, 1}}, {"nedelje", TimeUnitWord{TU::Week, 1}},
    {"mesec", TimeUnitWord{TU::Month, 1}}, {"meseca", TimeUnitWord{TU::Month, 1}},
    {"meseci", TimeUnitWord{TU::Month, 1}}, {"godina", TimeUnitWord{TU::Year, 1}},
    {"godine", TimeUnitWord{TU::Year, 1}}});
constexpr auto kSrLatnAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"albumi", AT::Album}, {"ep", AT::Ep}, {"singl", AT::Single},
    {"singlovi", AT::Single}, {"audio-knjiga", AT::Audiobook}, {"emisija", AT::Show}});

// "mn" is 6 and "md" is 9, so "1,4 mn" is 1,400,000.
constexpr auto kSvNumbers = compile_words<std::uint8_t>({
    {"mn", 6}, {"md", 9}});
constexpr auto kSvNoDigit = compile_words<std::uint8_t>({
    {"inga", 0}});
// "v" is the short form of a week and "mån" of a month; "min" and "mån" differ only in the vowel,
// so the ring over the a matters. "år" is the same for one year and many.
constexpr auto kSvTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"sek", TimeUnitWord{TU::Second, 1}},
    {"sekund", TimeUnitWord{TU::Second, 1}}, {"sekunder", TimeUnitWord{TU::Second, 1}},
    {"min", TimeUnitWord{TU::Minute, 1}}, {"minut", TimeUnitWord{TU::Minute, 1}},
    {"minuter", TimeUnitWord{TU::Minute, 1}}, {"tim", TimeUnitWord{TU::Hour, 1}},
    {"timme", TimeUnitWord{TU::Hour, 1}}, {"timmar", TimeUnitWord{TU::Hour, 1}},
    {"dag", TimeUnitWord{TU::Day, 1}}, {"dagar", TimeUnitWord{TU::Day, 1}},
    {"v", TimeUnitWord{TU::Week, 1}}, {"vecka", TimeUnitWord{TU::Week, 1}},
    {"veckor", TimeUnitWord{TU::Week, 1}}, {"mån", TimeUnitWord{TU::Month, 1}},
    {"månad", TimeUnitWord{TU::Month, 1}}, {"månader", TimeUnitWord{TU::Month, 1}},
    {"år", TimeUnitWord{TU::Year, 1}}});
constexpr auto kSvAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"ep", AT::Ep}, {"singel", AT::Single}, {"singlar", AT::Single},
    {"ljudbok", AT::Audiobook}, {"program", AT::Show}});

// "elfu" is the thousand and in Swahili comes before the numeral: "elfu 5" is 5,000. The letters
// "m" and "b" are 10^6 and 10^9.
constexpr auto kSwNumbers = compile_words<std::uint8_t>({
    {"elfu", 3}, {"m", 6}, {"b", 9}});
// One verb form that says "it has not been watched", so the count is 0.
constexpr auto kSwNoDigit = compile_words<std::uint8_t>({
    {"haijatazamwa", 0}});
// Month and year form the plural at the start of the word, "mwezi" with "miezi" and "mwaka" with
// "miaka", so stripping endings would not bring them together.
constexpr auto kSwTimeUnits = compile_words<TimeUnitWord>({
    {"sekunde", TimeUnitWord{TU::Second, 1}}, {"dakika", TimeUnitWord{TU::Minute, 1}},
    {"saa", TimeUnitWord{TU::Hour, 1}}, {"siku", TimeUnitWord{TU::Day, 1}},
    {"wiki", TimeUnitWord{TU::Week, 1}}, {"mwezi", TimeUnitWord{TU::Month, 1}},
    {"miezi", TimeUnitWord{TU::Month, 1}}, {"mwaka", TimeUnitWord{TU::Year, 1}},
    {"miaka", TimeUnitWord{TU::Year, 1}}});
// "kitabu cha kusikiliza" is three words long, the longest label of this table, and needs a
// comparison with the complete text.
constexpr auto kSwAlbums = compile_words<AlbumType>({
    {"albamu", AT::Album}, {"ep", AT::Ep}, {"wimbo mmoja", AT::Single}, {"single", AT::Single},
    {"kitabu cha kusikiliza", AT::Audiobook}, {"kipindi", AT::Show}});

// "4 கோடி" is 4 × 10^7 = 40,000,000; the other word is lakh, 10^5.
constexpr auto kTaNumbers = compile_words<std::uint8_t>({
    {"லட்சம்", 5}, {"கோடி", 7}});
constexpr auto kTaNoDigit = compile_words<std::uint8_t>({
    {"இல்லை", 0}});
// Each unit has a singular and a plural, and the joint between word and plural ending can change,
// as in "நாள்" and "நாட்கள்", so both are written out.
constexpr auto kTaTimeUnits = compile_words<TimeUnitWord>({
    {"வினாடி", TimeUnitWord{TU::Second, 1}}, {"வினாடிகள்", TimeUnitWord{TU::Second, 1}},
    {"நிமிடம்", TimeUnitWord{TU::Minute, 1}}, {"நிமிடங்கள்", TimeUnitWord{TU::Minute, 1}},
    {"மணிநேரம்", TimeUnitWord{TU::Hour, 1}}, {"மணிநேரங்கள்", TimeUnitWord{TU::Hour, 1}},
    {"நாள்", TimeUnitWord{TU::Day, 1}}, {"நாட்கள்", TimeUnitWord{TU::Day, 1}},
    {"வாரம்", TimeUnitWord{TU::Week, 1}}, {"வாரங்கள்", TimeUnitWord{TU::Week, 1}},
    {"மாதம்", TimeUnitWord{TU::Month, 1}}, {"மாதங்கள்", TimeUnitWord{TU::Month, 1}},
    {"ஆண்டு", TimeUnitWord{TU::Year, 1}}, {"ஆண்டுகள்", TimeUnitWord{TU::Year, 1}}});
constexpr auto kTaAlbums = compile_words<AlbumType>({
    {"ஆல்பம்", AT::Album}, {"ep", AT::Ep}, {"சிங்கிள்", AT::Single}, {"ஆடியோபுக்", AT::Audiobook},
    {"நிகழ்ச்சி", AT::Show}});

// Lakh is listed in singular and plural, both 5, and crore in its plural form: "2 కోట్లు" is
// 20,000,000.
constexpr auto kTeNumbers = compile_words<std::uint8_t>({
    {"లక్ష", 5}, {"లక్షలు", 5}, {"కోట్లు", 7}});
constexpr auto kTeNoDigit = compile_words<std::uint8_t>({
    {"లేవు", 0}});
// Fourteen keys make seven pairs of singular and plural. The written number supplies the amount
// for either form.
constexpr auto kTeTimeUnits = compile_words<TimeUnitWord>({
    {"సెకను", TimeUnitWord{TU::Second, 1}}, {"సెకన్లు", TimeUnitWord{TU::Second, 1}},
    {"నిమిషం", TimeUnitWord{TU::Minute, 1}}, {"నిమిషాలు", TimeUnitWord{TU::Minute, 1}},
    {"గంట", TimeUnitWord{TU::Hour, 1}}, {"గంటలు", TimeUnitWord{TU::Hour, 1}},
    {"రోజు", TimeUnitWord{TU::Day, 1}}, {"రోజులు", TimeUnitWord{TU::Day, 1}},
    {"వారం", TimeUnitWord{TU::Week, 1}}, {"వారాలు", TimeUnitWord{TU::Week, 1}},
    {"నెల", TimeUnitWord{TU::Month, 1}}, {"నెలలు", TimeUnitWord{TU::Month, 1}},
    {"సంవత్సరం", TimeUnitWord{TU::Year, 1}}, {"సంవత్సరాలు", TimeUnitWord{TU::Year, 1}}});
constexpr auto kTeAlbums = compile_words<AlbumType>({
    {"ఆల్బమ్", AT::Album}, {"ep", AT::Ep}, {"సింగిల్", AT::Single}, {"ఆడియోబుక్", AT::Audiobook},
    {"షో", AT::Show}});

// The last two keys are products of the earlier ones: "พันล้าน" is a thousand million, 3 + 6 = 9,
// and "หมื่นล้าน" ten thousand million, 4 + 6 = 10. Each begins with a shorter key and ends with
// "ล้าน", so the longest match has to win: "2 หมื่นล้าน" is 20,000,000,000, while "หมื่น" alone
// would give 20,000.
constexpr auto kThNumbers = compile_words<std::uint8_t>({
    {"พัน", 3}, {"หมื่น", 4}, {"แสน", 5}, {"ล้าน", 6}, {"พันล้าน", 9}, {"หมื่นล้าน", 10}});
// The whole phrase for "no views" is one key, as Thai runs words together without spaces.
constexpr auto kThNoDigit = compile_words<std::uint8_t>({
    {"ไม่มีการดู", 0}});
// "วินาที", the second, ends in "นาที", the minute. A search inside the text must try the longer
// key first, or seconds would be read as minutes.
constexpr auto kThTimeUnits = compile_words<TimeUnitWord>({
    {"วินาที", TimeUnitWord{TU::Second, 1}}, {"นาที", TimeUnitWord{TU::Minute, 1}},
    {"ชั่วโมง", TimeUnitWord{TU::Hour, 1}}, {"วัน", TimeUnitWord{TU::Day, 1}},
    {"สัปดาห์", TimeUnitWord{TU::Week, 1}}, {"เดือน", TimeUnitWord{TU::Month, 1}},
    {"ปี", TimeUnitWord{TU::Year, 1}}});
constexpr auto kThAlbums = compile_words<AlbumType>({
    {"อัลบั้ม", AT::Album}, {"ep", AT::Ep}, {"ซิงเกิล", AT::Single}, {"หนังสือเสียง", AT::Audiobook},
    {"รายการ", AT::Show}});

// "b" is a thousand, from "bin", whereas the English "b" is 10^9: "5 b" is 5,000 here, a millionth
// of the English reading.
constexpr auto kTrNumbers = compile_words<std::uint8_t>({
    {"b", 3}, {"mn", 6}, {"mr", 9}});
// "yok" says that there is none.
constexpr auto kTrNoDigit = compile_words<std::uint8_t>({
    {"yok", 0}});
// "sa" shortens "saat", the hour, and "sn" and "dk" are second and minute. Nouns stay singular
// after a number, so there are no plural keys.
constexpr auto kTrTimeUnits = compile_words<TimeUnitWord>({
    {"sn", TimeUnitWord{TU::Second, 1}}, {"saniye", TimeUnitWord{TU::Second, 1}},
    {"dk", TimeUnitWord{TU::Minute, 1}}, {"dakika", TimeUnitWord{TU::Minute, 1}},
    {"sa", TimeUnitWord{TU::Hour, 1}}, {"saat", TimeUnitWord{TU::Hour, 1}},
    {"gün", TimeUnitWord{TU::Day, 1}}, {"hafta", TimeUnitWord{TU::Week, 1}},
    {"ay", TimeUnitWord{TU::Month, 1}}, {"yıl", TimeUnitWord{TU::Year, 1}}});
constexpr auto kTrAlbums = compile_words<AlbumType>({
    {"albüm", AT::Album}, {"albümler", AT::Album}, {"ep", AT::Ep}, {"single", AT::Single},
    {"tekli", AT::Single}, {"sesli kitap", AT::Audiobook}, {"program", AT::Show}});

// "тис" is spelled with и, where the Russian and Belarusian "тыс" has ы; the three tables agree on
// the other two words.
constexpr auto kUkNumbers = compile_words<std::uint8_t>({
    {"тис", 3}, {"млн", 6}, {"млрд", 9}});
constexpr auto kUkNoDigit = compile_words<std::uint8_t>({
    {"жодного", 0}});
// "год" is short for "година", an hour. Those letters mean a year in Russian, Belarusian and, for
// the full word, Bulgarian, so "3 год" is three hours here and three years there. The Ukrainian
// year is "рік", with a vowel change in "роки".
constexpr auto kUkTimeUnits = compile_words<TimeUnitWord>({
    {"с", TimeUnitWord{TU::Second, 1}}, {"сек", TimeUnitWord{TU::Second, 1}},
    {"секунда", TimeUnitWord{TU::Second, 1}}, {"секунди", TimeUnitWord{TU::Second, 1}},
    {"секунд", TimeUnitWord{TU::Second, 1}}, {"хв", TimeUnitWord{TU::Minute, 1}},
    {"хвилина", TimeUnitWord{TU::Minute, 1}}, {"хвилини", TimeUnitWord{TU::Minute, 1}},
    {"хвилин", TimeUnitWord{TU::Minute, 1}}, {"год", TimeUnitWord{TU::Hour, 1}},
    {"година", TimeUnitWord{TU::Hour, 1}}, {"години", TimeUnitWord{TU::Hour, 1}},
    {"годин", TimeUnitWord{TU::Hour, 1}}, {"день", TimeUnitWord{TU::Day, 1}},
    {"дні", TimeUnitWord{TU::Day, 1}}, {"днів", TimeUnitWord{TU::Day, 1}},
    {"тиждень", TimeUnitWord{TU::Week, 1}}, {"тижні", TimeUnitWord{TU::Week, 1}},
    {"тижнів", TimeUnitWord{TU::Week, 1}}, {"місяць", TimeUnitWord{TU::Month, 1}},
    {"місяці", TimeUnitWord{TU::Month, 1}}, {"місяців", TimeUnitWord{TU::Month, 1}},
    {"рік", TimeUnitWord{TU::Year, 1}}, {"роки", TimeUnitWord{TU::Year, 1}},
    {"років", TimeUnitWord{TU::Year, 1}}});
// "мініальбом" is one word that ends in "альбом" and still gives Ep.
constexpr auto kUkAlbums = compile_words<AlbumType>({
    {"альбом", AT::Album}, {"альбоми", AT::Album}, {"ep", AT::Ep}, {"мініальбом", AT::Ep},
    {"сингл", AT::Single}, {"сингли", AT::Single}, {"аудіокнига", AT::Audiobook}, {"шоу", AT::Show}});

// The Urdu words follow the same scale as Hindi: 3, 5, 7 and 9. "6 کروڑ" is 60,000,000.
constexpr auto kUrNumbers = compile_words<std::uint8_t>({
    {"ہزار", 3}, {"لاکھ", 5}, {"کروڑ", 7}, {"ارب", 9}});
constexpr auto kUrNoDigit = compile_words<std::uint8_t>({
    {"نہیں", 0}});
// Hour, week and month change their last letter in the plural and so appear twice; the other units
// keep one form.
constexpr auto kUrTimeUnits = compile_words<TimeUnitWord>({
    {"سیکنڈ", TimeUnitWord{TU::Second, 1}}, {"منٹ", TimeUnitWord{TU::Minute, 1}},
    {"گھنٹہ", TimeUnitWord{TU::Hour, 1}}, {"گھنٹے", TimeUnitWord{TU::Hour, 1}},
    {"دن", TimeUnitWord{TU::Day, 1}}, {"ہفتہ", TimeUnitWord{TU::Week, 1}},
    {"ہفتے", TimeUnitWord{TU::Week, 1}}, {"مہینہ", TimeUnitWord{TU::Month, 1}},
    {"مہینے", TimeUnitWord{TU::Month, 1}}, {"سال", TimeUnitWord{TU::Year, 1}}});
constexpr auto kUrAlbums = compile_words<AlbumType>({
    {"البم", AT::Album}, {"ep", AT::Ep}, {"سنگل", AT::Single}, {"آڈیو بک", AT::Audiobook},
    {"شو", AT::Show}});

// "ming" is the thousand, written in full: "3 ming" is 3,000. No no-digit table exists for Uzbek,
// and kUz passes an empty one.
constexpr auto kUzNumbers = compile_words<std::uint8_t>({
    {"ming", 3}, {"mln", 6}, {"mlrd", 9}});
// "s" is the second and "soat" the hour, so the first letter alone does not tell the two apart.
constexpr auto kUzTimeUnits = compile_words<TimeUnitWord>({
    {"s", TimeUnitWord{TU::Second, 1}}, {"soniya", TimeUnitWord{TU::Second, 1}},
    {"daq", TimeUnitWord{TU::Minute, 1}}, {"daqiqa", TimeUnitWord{TU::Minute, 1}},
    {"soat", TimeUnitWord{TU::Hour, 1}}, {"kun", TimeUnitWord{TU::Day, 1}},
    {"hafta", TimeUnitWord{TU::Week, 1}}, {"oy", TimeUnitWord{TU::Month, 1}},
    {"yil", TimeUnitWord{TU::Year, 1}}});
constexpr auto kUzAlbums = compile_words<AlbumType>({
    {"albom", AT::Album}, {"ep", AT::Ep}, {"singl", AT::Single}, {"audiokitob", AT::Audiobook},
    {"shou", AT::Show}});

// "n", "tr" and "t" are 10^3, 10^6 and 10^9. "t" is the beginning of "tr", so "2 tr" must be
// matched in full to give 2,000,000 and not 2,000,000,000.
constexpr auto kViNumbers = compile_words<std::uint8_t>({
    {"n", 3}, {"tr", 6}, {"t", 9}});
// Vietnamese nouns do not inflect, so one key per unit is enough. The tone marks are part of the
// spelling and must be kept.
constexpr auto kViTimeUnits = compile_words<TimeUnitWord>({
    {"giây", TimeUnitWord{TU::Second, 1}}, {"phút", TimeUnitWord{TU::Minute, 1}},
    {"giờ", TimeUnitWord{TU::Hour, 1}}, {"ngày", TimeUnitWord{TU::Day, 1}},
    {"tuần", TimeUnitWord{TU::Week, 1}}, {"tháng", TimeUnitWord{TU::Month, 1}},
    {"năm", TimeUnitWord{TU::Year, 1}}});
// Most of the native labels are two words, such as "đĩa đơn" for a single, next to the English
// "single".
constexpr auto kViAlbums = compile_words<AlbumType>({
    {"album", AT::Album}, {"ep", AT::Ep}, {"đĩa đơn", AT::Single}, {"single", AT::Single},
    {"sách nói", AT::Audiobook}, {"chương trình", AT::Show}});

// Simplified characters for 10^4 and 10^8: "3.5亿" is 3.5 × 10^8 = 350,000,000. The traditional
// forms are other characters and are listed for Taiwan.
constexpr auto kZhCnNumbers = compile_words<std::uint8_t>({
    {"万", 4}, {"亿", 8}});
// "无" means "without", giving 0.
constexpr auto kZhCnNoDigit = compile_words<std::uint8_t>({
    {"无", 0}});
// The hour and the week use the simplified "时" and "周", and the day is "天". Longer words such as
// "分钟" begin with the character listed here.
constexpr auto kZhCnTimeUnits = compile_words<TimeUnitWord>({
    {"秒", TimeUnitWord{TU::Second, 1}}, {"分", TimeUnitWord{TU::Minute, 1}},
    {"时", TimeUnitWord{TU::Hour, 1}}, {"天", TimeUnitWord{TU::Day, 1}}, {"周", TimeUnitWord{TU::Week, 1}},
    {"月", TimeUnitWord{TU::Month, 1}}, {"年", TimeUnitWord{TU::Year, 1}}});
constexpr auto kZhCnAlbums = compile_words<AlbumType>({
    {"专辑", AT::Album}, {"ep", AT::Ep}, {"单曲", AT::Single}, {"有声读物", AT::Audiobook}, {"节目", AT::Show}});

// The Hong Kong table uses Latin letters with steps of a thousand, not the characters for 10^4 and
// 10^8: "1.2 m" is 1,200,000.
constexpr auto kZhHkNumbers = compile_words<std::uint8_t>({
    {"m", 6}, {"b", 9}});
// Differs from the Taiwan list only in the day, "日" in place of "天".
constexpr auto kZhHkTimeUnits = compile_words<TimeUnitWord>({
    {"秒", TimeUnitWord{TU::Second, 1}}, {"分", TimeUnitWord{TU::Minute, 1}},
    {"時", TimeUnitWord{TU::Hour, 1}}, {"日", TimeUnitWord{TU::Day, 1}}, {"週", TimeUnitWord{TU::Week, 1}},
    {"月", TimeUnitWord{TU::Month, 1}}, {"年", TimeUnitWord{TU::Year, 1}}});
// The same entries as kZhTwAlbums, in traditional characters.
constexpr auto kZhHkAlbums = compile_words<AlbumType>({
    {"專輯", AT::Album}, {"ep", AT::Ep}, {"單曲", AT::Single}, {"有聲書", AT::Audiobook}, {"節目", AT::Show}});

// "萬" is the traditional form of the Japanese and simplified "万", and "億" is the same character as
// in the Japanese table. "25萬" is 250,000.
constexpr auto kZhTwNumbers = compile_words<std::uint8_t>({
    {"萬", 4}, {"億", 8}});
// The day is "天", as in the simplified table, while hour and week use the traditional "時" and "週".
constexpr auto kZhTwTimeUnits = compile_words<TimeUnitWord>({
    {"秒", TimeUnitWord{TU::Second, 1}}, {"分", TimeUnitWord{TU::Minute, 1}},
    {"時", TimeUnitWord{TU::Hour, 1}}, {"天", TimeUnitWord{TU::Day, 1}}, {"週", TimeUnitWord{TU::Week, 1}},
    {"月", TimeUnitWord{TU::Month, 1}}, {"年", TimeUnitWord{TU::Year, 1}}});
constexpr auto kZhTwAlbums = compile_words<AlbumType>({
    {"專輯", AT::Album}, {"ep", AT::Ep}, {"單曲", AT::Single}, {"有聲書", AT::Audiobook}, {"節目", AT::Show}});

// English letters again: "7 m" is 7,000,000 and "7 b" is 7,000,000,000.
constexpr auto kZuNumbers = compile_words<std::uint8_t>({
    {"m", 6}, {"b", 9}});
// "akukho" says that there is none, so it counts as 0.
constexpr auto kZuNoDigit = compile_words<std::uint8_t>({
    {"akukho", 0}});
// Zulu marks singular and plural by a prefix, "usuku" with "izinsuku" and "unyaka" with
// "iminyaka", so the two forms differ from their first letters on and each needs a key.
constexpr auto kZuTimeUnits = compile_words<TimeUnitWord>({
    {"isekhondi", TimeUnitWord{TU::Second, 1}}, {"amasekhondi", TimeUnitWord{TU::Second, 1}},
    {"iminithi", TimeUnitWord{TU::Minute, 1}}, {"amaminithi", TimeUnitWord{TU::Minute, 1}},
    {"ihora", TimeUnitWord{TU::Hour, 1}}, {"amahora", TimeUnitWord{TU::Hour, 1}},
    {"usuku", TimeUnitWord{TU::Day, 1}}, {"izinsuku", TimeUnitWord{TU::Day, 1}},
    {"iviki", TimeUnitWord{TU::Week, 1}}, {"amaviki", TimeUnitWord{TU::Week, 1}},
    {"inyanga", TimeUnitWord{TU::Month, 1}}, {"izinyanga", TimeUnitWord{TU::Month, 1}},
    {"unyaka", TimeUnitWord{TU::Year, 1}}, {"iminyaka", TimeUnitWord{TU::Year, 1}}});
// The hyphen in "i-albhamu" separates the prefix from the borrowed word and is part of the key.
constexpr auto kZuAlbums = compile_words<AlbumType>({
    {"i-albhamu", AT::Album}, {"ep", AT::Ep}, {"okukodwa", AT::Single}, {"single", AT::Single},
    {"incwadi elalelwayo", AT::Audiobook}, {"umbukiso", AT::Show}});

// From here on the tables are bundled by language, with the fields given by position: a flag,
// number words, no-digit words, time units, album types, and last the unverified_words mark. Check
// the language prefix of each name when copying a line, since tables of another language have the
// same element types and would not be told apart by them.
constexpr LangDictionary kAf{true, view(kAfNumbers), view(kAfNoDigit), view(kAfTimeUnits), view(kAfAlbums), true};
constexpr LangDictionary kAm{false, view(kAmNumbers), view(kAmNoDigit), view(kAmTimeUnits), view(kAmAlbums), true};
constexpr LangDictionary kAr{false, view(kArNumbers), view(kArNoDigit), view(kArTimeUnits), view(kArAlbums), true};
constexpr LangDictionary kAs{false, view(kAsNumbers), view(kAsNoDigit), view(kAsTimeUnits), view(kAsAlbums), true};
constexpr LangDictionary kAz{true, view(kAzNumbers), view(kAzNoDigit), view(kAzTimeUnits), view(kAzAlbums), true};
constexpr LangDictionary kBe{true, view(kBeNumbers), view(kBeNoDigit), view(kBeTimeUnits), view(kBeAlbums), true};
constexpr LangDictionary kBg{true, view(kBgNumbers), view(kBgNoDigit), view(kBgTimeUnits), view(kBgAlbums), true};
constexpr LangDictionary kBn{false, view(kBnNumbers), view(kBnNoDigit), view(kBnTimeUnits), view(kBnAlbums), true};
constexpr LangDictionary kBs{true, view(kBsNumbers), view(kBsNoDigit), view(kBsTimeUnits), view(kBsAlbums), true};
constexpr LangDictionary kCa{true, view(kCaNumbers), view(kCaNoDigit), view(kCaTimeUnits), view(kCaAlbums), true};
// The braces stand for an empty no-digit table. Czech texts without a digit therefore find no
// count in this dictionary.
constexpr LangDictionary kCs{true, view(kCsNumbers), {}, view(kCsTimeUnits), view(kCsAlbums), true};
constexpr LangDictionary kDa{true, view(kDaNumbers), view(kDaNoDigit), view(kDaTimeUnits), view(kDaAlbums), true};
// One of the three dictionaries whose last field is false, with English and Japanese, because its
// time and album words come from the service itself.
constexpr LangDictionary kDe{true, view(kDeNumbers), view(kDeNoDigit), view(kDeTimeUnits), view(kDeAlbums), false};
constexpr LangDictionary kEl{true, view(kElNumbers), view(kElNoDigit), view(kElTimeUnits), view(kElAlbums), true};
constexpr LangDictionary kEn{false, view(kEnNumbers), view(kEnNoDigit), view(kEnTimeUnits), view(kEnAlbums), false};
constexpr LangDictionary kEs{true, view(kEsNumbers), {}, view(kEsTimeUnits), view(kEsAlbums), true};
// The first flag is false here and true in kEs. Together with the no-digit table it is what sets
// this dictionary apart, since the other words are the same, so one Spanish entry could not
// replace the other.
constexpr LangDictionary kEs419{false, view(kEs419Numbers), view(kEs419NoDigit), view(kEs419TimeUnits), view(kEs419Albums), true};
constexpr LangDictionary kEt{true, view(kEtNumbers), view(kEtNoDigit), view(kEtTimeUnits), view(kEtAlbums), true};
constexpr LangDictionary kEu{true, view(kEuNumbers), view(kEuNoDigit), view(kEuTimeUnits), view(kEuAlbums), true};
constexpr LangDictionary kFa{false, view(kFaNumbers), view(kFaNoDigit), view(kFaTimeUnits), view(kFaAlbums), true};
constexpr LangDictionary kFi{true, view(kFiNumbers), view(kFiNoDigit), view(kFiTimeUnits), view(kFiAlbums), true};
constexpr LangDictionary kFil{false, view(kFilNumbers), view(kFilNoDigit), view(kFilTimeUnits), view(kFilAlbums), true};
// Still marked unverified although its album words are the service's own: the mark covers the
// dictionary as a whole, and the time words are best-effort.
constexpr LangDictionary kFr{true, view(kFrNumbers), view(kFrNoDigit), view(kFrTimeUnits), view(kFrAlbums), true};
constexpr LangDictionary kGl{true, view(kGlNumbers), view(kGlNoDigit), view(kGlTimeUnits), view(kGlAlbums), true};
constexpr LangDictionary kGu{false, view(kGuNumbers), {}, view(kGuTimeUnits), view(kGuAlbums), true};
constexpr LangDictionary kHi{false, view(kHiNumbers), view(kHiNoDigit), view(kHiTimeUnits), view(kHiAlbums), true};
constexpr LangDictionary kHr{true, view(kHrNumbers), view(kHrNoDigit), view(kHrTimeUnits), view(kHrAlbums), true};
constexpr LangDictionary kHu{true, view(kHuNumbers), view(kHuNoDigit), view(kHuTimeUnits), view(kHuAlbums), true};
constexpr LangDictionary kHy{true, view(kHyNumbers), view(kHyNoDigit), view(kHyTimeUnits), view(kHyAlbums), true};
constexpr LangDictionary kId{true, view(kIdNumbers), view(kIdNoDigit), view(kIdTimeUnits), view(kIdAlbums), true};
constexpr LangDictionary kIs{true, view(kIsNumbers), view(kIsNoDigit), view(kIsTimeUnits), view(kIsAlbums), true};
constexpr LangDictionary kIt{true, view(kItNumbers), view(kItNoDigit), view(kItTimeUnits), view(kItAlbums), true};
// Marked unverified because of its album words; the time units, with their dual forms, are the
// service's own. Arabic is in the same position.
constexpr LangDictionary kIw{false, view(kIwNumbers), view(kIwNoDigit), view(kIwTimeUnits), view(kIwAlbums), true};
// Not marked as unverified, yet it has an empty no-digit table. An empty table and an unverified
// one are separate matters.
constexpr LangDictionary kJa{false, view(kJaNumbers), {}, view(kJaTimeUnits), view(kJaAlbums), false};
constexpr LangDictionary kKa{true, view(kKaNumbers), view(kKaNoDigit), view(kKaTimeUnits), view(kKaAlbums), true};
constexpr LangDictionary kKk{true, view(kKkNumbers), view(kKkNoDigit), view(kKkTimeUnits), view(kKkAlbums), true};
constexpr LangDictionary kKm{true, view(kKmNumbers), {}, view(kKmTimeUnits), view(kKmAlbums), true};
constexpr LangDictionary kKn{false, view(kKnNumbers), view(kKnNoDigit), view(kKnTimeUnits), view(kKnAlbums), true};
constexpr LangDictionary kKo{false, view(kKoNumbers), view(kKoNoDigit), view(kKoTimeUnits), view(kKoAlbums), true};
constexpr LangDictionary kKy{true, view(kKyNumbers), view(kKyNoDigit), view(kKyTimeUnits), view(kKyAlbums), true};
constexpr LangDictionary kLo{true, view(kLoNumbers), view(kLoNoDigit), view(kLoTimeUnits), view(kLoAlbums), true};
constexpr LangDictionary kLt{true, view(kLtNumbers), view(kLtNoDigit), view(kLtTimeUnits), view(kLtAlbums), true};
constexpr LangDictionary kLv{true, view(kLvNumbers), view(kLvNoDigit), view(kLvTimeUnits), view(kLvAlbums), true};
constexpr LangDictionary kMk{true, view(kMkNumbers), view(kMkNoDigit), view(kMkTimeUnits), view(kMkAlbums), true};
constexpr LangDictionary kMl{false, view(kMlNumbers), view(kMlNoDigit), view(kMlTimeUnits), view(kMlAlbums), true};
constexpr LangDictionary kMn{false, view(kMnNumbers), view(kMnNoDigit), view(kMnTimeUnits), view(kMnAlbums), true};
constexpr LangDictionary kMr{false, view(kMrNumbers), view(kMrNoDigit), view(kMrTimeUnits), view(kMrAlbums), true};
constexpr LangDictionary kMs{false, view(kMsNumbers), view(kMsNoDigit), view(kMsTimeUnits), view(kMsAlbums), true};
constexpr LangDictionary kMy{false, view(kMyNumbers), view(kMyNoDigit), view(kMyTimeUnits), view(kMyAlbums), true};
constexpr LangDictionary kNe{false, view(kNeNumbers), view(kNeNoDigit), view(kNeTimeUnits), view(kNeAlbums), true};
constexpr LangDictionary kNl{true, view(kNlNumbers), view(kNlNoDigit), view(kNlTimeUnits), view(kNlAlbums), true};
constexpr LangDictionary kNo{true, view(kNoNumbers), view(kNoNoDigit), view(kNoTimeUnits), view(kNoAlbums), true};
constexpr LangDictionary kOr{false, view(kOrNumbers), view(kOrNoDigit), view(kOrTimeUnits), view(kOrAlbums), true};
constexpr LangDictionary kPa{false, view(kPaNumbers), view(kPaNoDigit), view(kPaTimeUnits), view(kPaAlbums), true};
constexpr LangDictionary kPl{true, view(kPlNumbers), view(kPlNoDigit), view(kPlTimeUnits), view(kPlAlbums), true};
constexpr LangDictionary kPt{true, view(kPtNumbers), view(kPtNoDigit), view(kPtTimeUnits), view(kPtAlbums), true};
// The first flag matches kPt, so the difference between the two variants lies in the tables passed
// here and not in that flag.
constexpr LangDictionary kPtPt{true, view(kPtPtNumbers), {}, view(kPtPtTimeUnits), view(kPtPtAlbums), true};
constexpr LangDictionary kRo{true, view(kRoNumbers), view(kRoNoDigit), view(kRoTimeUnits), view(kRoAlbums), true};
constexpr LangDictionary kRu{true, view(kRuNumbers), {}, view(kRuTimeUnits), view(kRuAlbums), true};
constexpr LangDictionary kSi{false, view(kSiNumbers), view(kSiNoDigit), view(kSiTimeUnits), view(kSiAlbums), true};
constexpr LangDictionary kSk{true, view(kSkNumbers), view(kSkNoDigit), view(kSkTimeUnits), view(kSkAlbums), true};
constexpr LangDictionary kSl{true, view(kSlNumbers), view(kSlNoDigit), view(kSlTimeUnits), view(kSlAlbums), true};
constexpr LangDictionary kSq{true, view(kSqNumbers), view(kSqNoDigit), view(kSqTimeUnits), view(kSqAlbums), true};
constexpr LangDictionary kSr{true, view(kSrNumbers), view(kSrNoDigit), view(kSrTimeUnits), view(kSrAlbums), true};
// Both Serbian dictionaries have the same flags and differ in script alone.
constexpr LangDictionary kSrLatn{true, view(kSrLatnNumbers), view(kSrLatnNoDigit), view(kSrLatnTimeUnits), view(kSrLatnAlbums), true};
constexpr LangDictionary kSv{true, view(kSvNumbers), view(kSvNoDigit), view(kSvTimeUnits), view(kSvAlbums), true};
constexpr LangDictionary kSw{false, view(kSwNumbers), view(kSwNoDigit), view(kSwTimeUnits), view(kSwAlbums), true};
constexpr LangDictionary kTa{false, view(kTaNumbers), view(kTaNoDigit), view(kTaTimeUnits), view(kTaAlbums), true};
constexpr LangDictionary kTe{false, view(kTeNumbers), view(kTeNoDigit), view(kTeTimeUnits), view(kTeAlbums), true};
constexpr LangDictionary kTh{false, view(kThNumbers), view(kThNoDigit), view(kThTimeUnits), view(kThAlbums), true};
constexpr LangDictionary kTr{true, view(kTrNumbers), view(kTrNoDigit), view(kTrTimeUnits), view(kTrAlbums), true};
constexpr LangDictionary kUk{true, view(kUkNumbers), view(kUkNoDigit), view(kUkTimeUnits), view(kUkAlbums), true};
constexpr LangDictionary kUr{false, view(kUrNumbers), view(kUrNoDigit), view(kUrTimeUnits), view(kUrAlbums), true};
constexpr LangDictionary kUz{true, view(kUzNumbers), {}, view(kUzTimeUnits), view(kUzAlbums), true};
constexpr LangDictionary kVi{true, view(kViNumbers), {}, view(kViTimeUnits), view(kViAlbums), true};
// Of the three Chinese dictionaries this is the one with a no-digit table; the next two pass an
// empty one.
constexpr LangDictionary kZhCn{false, view(kZhCnNumbers), view(kZhCnNoDigit), view(kZhCnTimeUnits), view(kZhCnAlbums), true};
constexpr LangDictionary kZhHk{false, view(kZhHkNumbers), {}, view(kZhHkTimeUnits), view(kZhHkAlbums), true};
constexpr LangDictionary kZhTw{false, view(kZhTwNumbers), {}, view(kZhTwTimeUnits), view(kZhTwAlbums), true};
constexpr LangDictionary kZu{false, view(kZuNumbers), view(kZuNoDigit), view(kZuTimeUnits), view(kZuAlbums), true};

}  // namespace

// Looks up by position and returns a reference to a constant with static storage, so callers may
// keep it for as long as the program runs and need not copy it. The argument has to be a real
// enumerator below kLanguageCount, because its numeric value is used directly as the index.
const LangDictionary& language_dictionary(LanguageCode language) {
  // The order must follow the numeric order of LanguageCode, which the compiler does not check.
  // Surplus entries fail to compile, but a missing one leaves a null pointer at the end and shifts
  // the languages after the gap. Variants may share a dictionary: English fills three neighbouring
  // slots, es-419 two and French two, so 79 dictionaries serve 83 slots. Adding a language means
  // adding its tables, its LangDictionary and its slot here, in the place the enumerator has.
  static constexpr const LangDictionary* kByLanguage[kLanguageCount] = {
      &kAf, &kAm, &kAr, &kAs, &kAz, &kBe, &kBg, &kBn, &kBs, &kCa, &kCs, &kDa, &kDe, &kEl, &kEn, &kEn, &kEn, &kEs, &kEs419, &kEs419, &kEt, &kEu, &kFa, &kFi, &kFil, &kFr, &kFr, &kGl, &kGu, &kHi, &kHr, &kHu, &kHy, &kId, &kIs, &kIt, &kIw, &kJa, &kKa, &kKk, &kKm, &kKn, &kKo, &kKy, &kLo, &kLt, &kLv, &kMk, &kMl, &kMn, &kMr, &kMs, &kMy, &kNe, &kNl, &kNo, &kOr, &kPa, &kPl, &kPt, &kPtPt, &kRo, &kRu, &kSi, &kSk, &kSl, &kSq, &kSr, &kSrLatn, &kSv, &kSw, &kTa, &kTe, &kTh, &kTr, &kUk, &kUr, &kUz, &kVi, &kZhCn, &kZhHk, &kZhTw, &kZu};
  // The cast turns the enumerator into an index; the first language in the table, Afrikaans, has
  // index 0.
  return *kByLanguage[static_cast<std::size_t>(language)];
}

}  // namespace tubelink
