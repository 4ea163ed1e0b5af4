// The registry and the INI stores, against Wine's real registry and files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/IniFiles.h"
#include "framework/MemoryStreams.h"
#include "framework/Registry.h"
#include "framework/RegistryIniFile.h"
#include "framework/StringLists.h"

namespace {

// The leading backslash makes the path start at the root key instead of at the key now open.
// GetCurrentPath reports the path without it.
const std::string kBase = "\\Software\\SonveltTest-fw1";

// Makes comparisons independent of the order in which a store lists its names. Duplicates are
// kept, so a name listed twice would still fail a test.
std::vector<std::string> Sorted(TStrings* l) {
  std::vector<std::string> r;
  for (int i = 0; i < l->GetCount(); ++i) r.push_back(l->GetStrings(i));
  std::sort(r.begin(), r.end());
  return r;
}

class RegistryTest : public ::testing::Test {
protected:
  // Cleaning before the test as well as after it removes keys left by a run that was aborted. A
  // failed ASSERT leaves the test body early, but TearDown still runs.
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() {
    // Uses its own TRegistry, so the cleanup does not depend on which key or root the test left
    // open.
    TRegistry* r = TRegistry::Create();
    r->DeleteKey(kBase);
    Free(r);
  }
};

}  // namespace

TEST_F(RegistryTest, ValuesRoundTripByType) {
  TRegistry* r = TRegistry::Create();
  // The second argument asks for a missing key to be created. With false, a missing key gives a
  // false result and no exception.
  EXPECT_FALSE(r->OpenKey(kBase + "\\Settings", false));
  ASSERT_TRUE(r->OpenKey(kBase + "\\Settings", true));
  EXPECT_EQ(r->GetCurrentPath(), "Software\\SonveltTest-fw1\\Settings");
  // Starts with a zero byte and holds values above 127, so treating the data as text or as signed
  // characters would show.
  const unsigned char blob[] = {0, 1, 2, 250, 255};
  r->WriteString("Folder", "C:\\Musik\\K\xC3\xBCnstler");
  r->WriteString("Empty", "");
  // Negative, so the sign has to survive the trip through the stored integer.
  r->WriteInteger("Rate", -44100);
  r->WriteBool("Flag", true);
  r->WriteBinaryData("Blob", blob, sizeof blob);
  r->WriteFloat("Gain", 0.75);
  // Longer than a first read takes at once.
  const std::string longText = std::string(300, 'x') + "\xC3\xBC" + std::string(300, 'y');
  r->WriteString("Long", longText);
  r->CloseKey();

  ASSERT_TRUE(r->OpenKeyReadOnly(kBase + "\\Settings"));
  EXPECT_EQ(r->ReadString("Folder"), "C:\\Musik\\K\xC3\xBCnstler");
  EXPECT_EQ(r->ReadString("Empty"), "");
  EXPECT_EQ(r->ReadString("Long"), longText);
  EXPECT_EQ(r->ReadInteger("Rate"), -44100);
  EXPECT_TRUE(r->ReadBool("Flag"));
  EXPECT_DOUBLE_EQ(r->ReadFloat("Gain"), 0.75);
  unsigned char back[8] = {};
  // The buffer has 8 bytes, but the result is the 5 that were stored, so callers learn the real
  // length from the return value.
  EXPECT_EQ(r->ReadBinaryData("Blob", back, sizeof back), 5);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 5), std::vector<unsigned char>(blob, blob + 5));
  EXPECT_EQ(r->GetDataType("Rate"), rdInteger);
  // Absence is reported as -1, which keeps it apart from a value that exists with no data.
  EXPECT_EQ(r->GetDataSize("Missing"), -1);
  EXPECT_TRUE(r->ValueExists("Flag"));
  EXPECT_FALSE(r->ValueExists("Missing"));
  TStringList* names = TStringList::Create();
  r->GetValueNames(names);
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"Blob", "Empty", "Flag", "Folder", "Gain", "Long", "Rate"}));
  // Read-only: writing fails with the set-data text.
  try {
    r->WriteInteger("Rate", 1);
    // Reached only if the write did not throw; without it a silent success would pass the test.
    ADD_FAILURE();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.GetMessage(), "Failed to set data for 'Rate'");
  }
  // A read-only open does not leave later opens read-only.
  ASSERT_TRUE(r->OpenKey(kBase + "\\Settings", false));
  r->WriteInteger("Rate", 2);
  EXPECT_EQ(r->ReadInteger("Rate"), 2);
  Free(names);
  Free(r);
}

TEST_F(RegistryTest, MissingAndWrongTypedValuesRaiseTheirTexts) {
  TRegistry* r = TRegistry::Create();
  // The open key stays the same for the whole test, and every lambda below works on it through the
  // captured r.
  ASSERT_TRUE(r->OpenKey(kBase, true));
  r->WriteString("Text", "12");
  r->WriteInteger("Number", 12);
  unsigned char small[2];
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"missing integer", [&] { r->ReadInteger("Nope"); }, "Failed to get data for 'Nope'"},
      {"missing bool", [&] { r->ReadBool("Nope"); }, "Failed to get data for 'Nope'"},
      {"missing float", [&] { r->ReadFloat("Nope"); }, "Failed to get data for 'Nope'"},
      {"string as integer", [&] { r->ReadInteger("Text"); }, "Invalid data type for 'Text'"},
      {"integer as string", [&] { r->ReadString("Number"); }, "Invalid data type for 'Number'"},
      {"integer as binary", [&] { r->ReadBinaryData("Number", small, 2); }, "Invalid data type for 'Number'"},
      {"integer as float", [&] { r->ReadFloat("Number"); }, "Invalid data type for 'Number'"},
  };
  for (const Case& c : cases) {
    try {
      // Each call must raise ERegistryException. Another exception type is not caught here and
      // fails the test, and the label in c.what tells which row went wrong.
      c.call();
      ADD_FAILURE() << c.what;
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.GetMessage(), c.message) << c.what;
    }
  }
  EXPECT_EQ(r->ReadString("Nope"), "");  // a missing string reads as empty
  // Missing binary data gives 0 bytes instead of an exception, unlike the integer, bool and float
  // reads in the table. The type check still applies to a value that exists.
  EXPECT_EQ(r->ReadBinaryData("Nope", small, 2), 0);
  EXPECT_TRUE(r->DeleteValue("Text"));
  // The second delete finds nothing and answers false without throwing.
  EXPECT_FALSE(r->DeleteValue("Text"));
  Free(r);
}

TEST_F(RegistryTest, KeysNestRelativeToTheOpenKeyAndDeleteWithSubKeys) {
  TRegistry* r = TRegistry::Create();
  ASSERT_TRUE(r->OpenKey(kBase, true));
  ASSERT_TRUE(r->OpenKey("FormPos", true));  // relative to the open key
  EXPECT_EQ(r->GetCurrentPath(), "Software\\SonveltTest-fw1\\FormPos");
  r->WriteInteger("x", 10);
  // Creates both levels in one call and leaves FormPos open. Had it moved on to Deeper, HasSubKeys
  // would be false, as that key has no children.
  EXPECT_TRUE(r->CreateKey("Deep\\Deeper"));
  EXPECT_TRUE(r->HasSubKeys());
  r->CloseKey();
  // An absolute path can be queried after CloseKey, when there is no open key to be relative to.
  EXPECT_TRUE(r->KeyExists(kBase + "\\FormPos\\Deep\\Deeper"));
  ASSERT_TRUE(r->OpenKey(kBase, false));
  TStringList* keys = TStringList::Create();
  r->GetKeyNames(keys);
  EXPECT_EQ(Sorted(keys), (std::vector<std::string>{"FormPos"}));
  // Deletes the key although it still contains Deep\Deeper; the two checks that follow confirm
  // that the parent and its child are gone.
  EXPECT_TRUE(r->DeleteKey("FormPos"));
  EXPECT_FALSE(r->KeyExists("FormPos"));
  EXPECT_FALSE(r->KeyExists(kBase + "\\FormPos\\Deep"));
  r->SetRootKey(HKEY_LOCAL_MACHINE);  // closes the key
  EXPECT_EQ(r->GetCurrentKey(), nullptr);
  Free(keys);
  Free(r);
}

// The same INI behaviour from each store.
TEST_F(RegistryTest, IniStoresAlike) {
  std::string iniName = GetTempDirectory() + "sonvelt-fw1.ini";
  std::string memName = GetTempDirectory() + "sonvelt-fw1-mem.ini";
  // The stores keep what they find, so files from an earlier run would add sections and upset the
  // exact lists below.
  DeleteFile(iniName);
  DeleteFile(memName);
  // Each entry is a factory, not an instance, because the test opens every store three times to
  // see what was really kept between openings.
  std::vector<std::pair<std::string, std::function<TCustomIniFile*()>>> stores = {
      {"ini", [&] { return TIniFile::Create(iniName); }},
      {"mem", [&] { return TMemIniFile::Create(memName); }},
      {"registry", [&] { return TRegistryIniFile::Create(kBase + "\\Layout"); }},
  };
  for (auto& [kind, open] : stores) {
    SCOPED_TRACE(kind);
    TCustomIniFile* ini = open();
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the two f letters of "ffnen" would become part of \xB6.
    ini->WriteString("Bar1", "Caption",
                     "Datei \xC3\xB6"
                     "ffnen");
    ini->WriteInteger("Bar1", "Left", -12);
    ini->WriteBool("Bar1", "Visible", false);
    ini->WriteString("Bar2", "Caption", "Edit");
    ini->WriteString("Bar2", "Hex", "0x1F");
    TMemoryStream* glyph = TMemoryStream::Create();
    // The length is given explicitly, as the first byte is zero and would end a C string: 3 raw
    // bytes plus the 5 letters of "glyph" make 8.
    glyph->WriteBuffer("\x00\x01\xFEglyph", 8);
    ini->WriteBinaryStream("Bar3", "Glyph", glyph);
    Free(glyph);
    // Written out before the object is freed, so that the reopened store below has the values to
    // read.
    ini->UpdateFile();
    Free(ini);

    ini = open();
    EXPECT_EQ(ini->ReadString("Bar1", "Caption", "?"),
              "Datei \xC3\xB6"
              "ffnen");
    EXPECT_EQ(ini->ReadString("bar1", "caption", "?"),
              "Datei \xC3\xB6"
              "ffnen");  // case ignored
    EXPECT_EQ(ini->ReadInteger("Bar1", "Left", 0), -12);
    EXPECT_FALSE(ini->ReadBool("Bar1", "Visible", true));
    // The stored text "0x1F" is read as hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ini->ReadInteger("Bar2", "Hex", 0), 31);
    EXPECT_EQ(ini->ReadInteger("Bar2", "Caption", 7), 7);  // not a number: the default
    EXPECT_EQ(ini->ReadString("Bar3", "Caption", "dflt"), "dflt");
    TStringStream* back = TStringStream::Create();
    EXPECT_EQ(ini->ReadBinaryStream("Bar3", "Glyph", back), 8);
    EXPECT_EQ(back->GetDataString(), std::string("\x00\x01\xFEglyph", 8));
    EXPECT_EQ(ini->ReadBinaryStream("Bar2", "Caption", back), 0);  // not binary
    Free(back);
    EXPECT_TRUE(ini->SectionExists("bar3"));  // the section just asked for goes next
    ini->EraseSection("Bar3");
    // Asks for another section before asking for the erased one, so an answer remembered from the
    // earlier "bar3" lookup is not enough to pass. Both spellings must be gone.
    EXPECT_TRUE(ini->SectionExists("Bar2"));
    EXPECT_FALSE(ini->SectionExists("Bar3"));
    EXPECT_FALSE(ini->SectionExists("bar3"));
    EXPECT_TRUE(ini->ValueExists("Bar1", "Left"));
    EXPECT_FALSE(ini->ValueExists("Bar1", "Top"));
    TStringList* l = TStringList::Create();
    ini->ReadSections(l);
    EXPECT_EQ(Sorted(l), (std::vector<std::string>{"Bar1", "Bar2"}));
    // The list still holds "Bar1" and "Bar2" from ReadSections, and the expected result has just
    // the two lines of this section, so the call must replace the content rather than append.
    ini->ReadSectionValues("Bar2", l);
    EXPECT_EQ(Sorted(l), (std::vector<std::string>{"Caption=Edit", "Hex=0x1F"}));
    ini->DeleteKey("Bar2", "Hex");
    ini->EraseSection("Bar1");
    ini->UpdateFile();
    Free(ini);
    // Opened a third time to show that the deletions reached the store as well as the object in
    // memory.
    ini = open();
    ini->ReadSections(l);
    EXPECT_EQ(Sorted(l), (std::vector<std::string>{"Bar2"}));
    ini->ReadSection("Bar2", l);
    EXPECT_EQ(Sorted(l), (std::vector<std::string>{"Caption"}));
    Free(l);
    Free(ini);
  }
  DeleteFile(iniName);
  DeleteFile(memName);
}

TEST(MemIniFile, ReadsFileTextAndWritesItBackWithCrLf) {
  std::string name = GetTempDirectory() + "sonvelt-fw1-text.ini";
  TStringList* text = TStringList::Create();
  // The input mixes a comment, spaces around name and value, an empty section and a repeated
  // [SYSTEM], which shows how loading normalises a hand-edited file.
  text->SetText("; comment\n[SYSTEM]\n Version = 3.99 \n\n[Empty]\n[SYSTEM]\nExtra=1\n");
  text->SaveToFile(name);
  TMemIniFile* ini = TMemIniFile::Create(name);
  EXPECT_EQ(ini->ReadString("System", "Version", ""), "3.99");
  // Extra stands under the second [SYSTEM] header, so sections of the same name are merged into
  // one.
  EXPECT_EQ(ini->ReadString("SYSTEM", "Extra", ""), "1");
  ini->WriteString("New", "A", "b");
  ini->UpdateFile();
  TMemoryStream* m = TMemoryStream::Create();
  m->LoadFromFile(name);
  // Compares raw bytes. The comment and the padding are gone, the merged section sits where it
  // first appeared, the empty one is kept, the new one goes last, and a blank line follows each
  // section.
  EXPECT_EQ(std::string(static_cast<char*>(m->GetMemory()), m->GetSize()),
            "[SYSTEM]\r\nVersion=3.99\r\nExtra=1\r\n\r\n[Empty]\r\n\r\n[New]\r\nA=b\r\n\r\n");
  // A store on a folder that does not exist cannot be written, and says so.
  TMemIniFile* bad = TMemIniFile::Create(GetTempDirectory() + "no-such-fw1\\x.ini");
  // Neither creating the store nor writing a value touches the disk in a way that fails; the
  // missing folder is reported by UpdateFile.
  bad->WriteString("a", "b", "c");
  EXPECT_THROW(bad->UpdateFile(), EFCreateError);
  Free(bad);
  Free(m);
  Free(ini);
  Free(text);
  DeleteFile(name);
}
