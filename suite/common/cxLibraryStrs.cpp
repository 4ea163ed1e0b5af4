/*
 * Defines the resource-backed texts for registry errors, the style converter and the smart date
 * words, and ties them to one product in the resource-string repository. Each text is a record
 * holding a string id, and Fill pairs the record's address with its name. The unit object carries
 * two callbacks, one registering the product with Fill and one unregistering it by the same name,
 * and EnsureLibraryStrings sets it going. SmartDateWords takes a separate path: it resolves the
 * twenty date records directly and does not call EnsureLibraryStrings.
 */
#include "suite/common/cxLibraryStrs.h"

#include "res/suite/SuiteCommonIds.h"
#include "suite/common/UnitLifetime.h"

// A const at namespace scope is internal to its file by default; the extern declarations in the
// included header are what let other units link to these records.
const TResStringRec scxCantCreateRegistryKey{nullptr, IDS_SCX_CANT_CREATE_REGISTRY_KEY};
const TResStringRec scxCantOpenRegistryKey{nullptr, IDS_SCX_CANT_OPEN_REGISTRY_KEY};
const TResStringRec scxErrorStoreObject{nullptr, IDS_SCX_ERROR_STORE_OBJECT};
const TResStringRec scxConverterCantCreateStyleRepository{nullptr, IDS_SCX_CONVERTER_CANT_CREATE_STYLE_REPOSITORY};
const TResStringRec cxSDateToday{nullptr, IDS_CX_S_DATE_TODAY};
const TResStringRec cxSDateYesterday{nullptr, IDS_CX_S_DATE_YESTERDAY};
const TResStringRec cxSDateTomorrow{nullptr, IDS_CX_S_DATE_TOMORROW};
const TResStringRec cxSDateSunday{nullptr, IDS_CX_S_DATE_SUNDAY};
const TResStringRec cxSDateMonday{nullptr, IDS_CX_S_DATE_MONDAY};
const TResStringRec cxSDateTuesday{nullptr, IDS_CX_S_DATE_TUESDAY};
const TResStringRec cxSDateWednesday{nullptr, IDS_CX_S_DATE_WEDNESDAY};
const TResStringRec cxSDateThursday{nullptr, IDS_CX_S_DATE_THURSDAY};
const TResStringRec cxSDateFriday{nullptr, IDS_CX_S_DATE_FRIDAY};
const TResStringRec cxSDateSaturday{nullptr, IDS_CX_S_DATE_SATURDAY};
const TResStringRec cxSDateFirst{nullptr, IDS_CX_S_DATE_FIRST};
const TResStringRec cxSDateSecond{nullptr, IDS_CX_S_DATE_SECOND};
const TResStringRec cxSDateThird{nullptr, IDS_CX_S_DATE_THIRD};
const TResStringRec cxSDateFourth{nullptr, IDS_CX_S_DATE_FOURTH};
const TResStringRec cxSDateFifth{nullptr, IDS_CX_S_DATE_FIFTH};
const TResStringRec cxSDateSixth{nullptr, IDS_CX_S_DATE_SIXTH};
const TResStringRec cxSDateSeventh{nullptr, IDS_CX_S_DATE_SEVENTH};
const TResStringRec cxSDateBOM{nullptr, IDS_CX_S_DATE_BOM};
const TResStringRec cxSDateEOM{nullptr, IDS_CX_S_DATE_EOM};
const TResStringRec cxSDateNow{nullptr, IDS_CX_S_DATE_NOW};

namespace {
const char ProductName[] = "Suite Library";

// Hands over addresses, not texts, so the records must be objects of static lifetime. A new record
// needs its definition, its extern declaration and a line here; leaving out the line still
// compiles, but the product then lacks that name.
void Fill(TdxProductResourceStrings* Product) {
  Product->RegisterString("scxCantCreateRegistryKey", &scxCantCreateRegistryKey);
  Product->RegisterString("scxCantOpenRegistryKey", &scxCantOpenRegistryKey);
  Product->RegisterString("scxErrorStoreObject", &scxErrorStoreObject);
  Product->RegisterString("scxConverterCantCreateStyleRepository", &scxConverterCantCreateStyleRepository);
  Product->RegisterString("cxSDateToday", &cxSDateToday);
  Product->RegisterString("cxSDateYesterday", &cxSDateYesterday);
  Product->RegisterString("cxSDateTomorrow", &cxSDateTomorrow);
  Product->RegisterString("cxSDateSunday", &cxSDateSunday);
  Product->RegisterString("cxSDateMonday", &cxSDateMonday);
  Product->RegisterString("cxSDateTuesday", &cxSDateTuesday);
  Product->RegisterString("cxSDateWednesday", &cxSDateWednesday);
  Product->RegisterString("cxSDateThursday", &cxSDateThursday);
  Product->RegisterString("cxSDateFriday", &cxSDateFriday);
  Product->RegisterString("cxSDateSaturday", &cxSDateSaturday);
  Product->RegisterString("cxSDateFirst", &cxSDateFirst);
  Product->RegisterString("cxSDateSecond", &cxSDateSecond);
  Product->RegisterString("cxSDateThird", &cxSDateThird);
  Product->RegisterString("cxSDateFourth", &cxSDateFourth);
  Product->RegisterString("cxSDateFifth", &cxSDateFifth);
  Product->RegisterString("cxSDateSixth", &cxSDateSixth);
  Product->RegisterString("cxSDateSeventh", &cxSDateSeventh);
  Product->RegisterString("cxSDateBOM", &cxSDateBOM);
  Product->RegisterString("cxSDateEOM", &cxSDateEOM);
  Product->RegisterString("cxSDateNow", &cxSDateNow);
}

// Both callbacks ask for the repository when they run instead of keeping a pointer to it.
TSuiteUnit Unit([] { ResourceStringsRepository()->RegisterProduct(ProductName, &Fill); },
                [] { ResourceStringsRepository()->UnregisterProduct(ProductName); });
}  // namespace

void EnsureLibraryStrings() { Unit.Ensure(); }

void SmartDateWords(std::string (&Words)[20]) {
  // Position is the contract with callers: 0 to 2 are the relative days, 3 to 9 Sunday to
  // Saturday, 10 to 16 the ordinals, 17 to 19 bom, eom and now. Wednesday, three days after
  // Sunday, is thus 3 + 3 = 6. A missing entry would be a null pointer that the loop dereferences.
  static const TResStringRec* const Records[20] = {
      &cxSDateToday,   &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday, &cxSDateMonday,
      &cxSDateTuesday, &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday, &cxSDateSaturday,
      &cxSDateFirst,   &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth, &cxSDateFifth,
      &cxSDateSixth,   &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,    &cxSDateNow};
  for (int I = 0; I < 20; ++I) Words[I] = ResolveResourceString(*Records[I]);
}
