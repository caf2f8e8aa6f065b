// The design-storage calls: listing, fetching, saving and deleting designs,
// with plain JSON documents, against the design-service fake.
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cloud/JsonText.h"
#include "core/DalvObject.h"
#include "designfiles/DesignDocument.h"
#include "designfiles/DesignDocumentReader.h"
#include "tests/cloud/CloudFixture.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;

// A scripted reply of the fake: status and JSON body (none for null).
json Reply(int status, const json& body) {
  // The body travels as text inside the script, hence the dump. Unlike a list of replies this is
  // one entry, and Script collects the entries.
  return {{"status", status}, {"body", body.is_null() ? std::string() : body.dump()}};
}

// Gives each test a signed-in handle d, and a short way to script the fake and to read what
// reached it. Tests that script nothing talk to the fake's own store of designs.
class Storage : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    // A skip in the base SetUp returns to this function without ending it, so without this check
    // the sign-in would run with no peers to talk to.
    if (IsSkipped()) return;
    // Held by pointer because a plain member would be constructed together with the fixture,
    // before SetUp has run.
    owned = std::make_unique<DesignHandle>();  // made after the peers' addresses are set
    d = owned->h;
    ASSERT_TRUE(SignInAs(d, "alice"));
  }
  // Scripted replies are answered in order, so a test lists them in the order of its requests.
  void Script(std::vector<json> replies) { session.SwitchDesign({{"replies", json(replies)}}); }
  json Log() const { return session.DesignLog(); }
  // The logged body is text and is parsed here. It needs at least one logged request, and a body
  // that is not JSON throws and fails the test.
  json LastBody() const { return json::parse(Log().back()["body"].get<std::string>()); }

  std::unique_ptr<DesignHandle> owned;
  // Borrowed from owned and valid from SetUp until the fixture is destroyed; tests do not free it.
  dalv_opaque* d = nullptr;
};

// The texts are one or more bytes too long for their fields: 36 bytes of id leave 35 plus the
// terminator, 24 of date leave 23, and 200 of comment leave 127. The entry 5 is no object but
// still counts, so the positions of the entries after it do not shift.
TEST_F(Storage, ListCutsTextsToTheirFields) {
  Script({Reply(200, {{"designs", json::array({{{"designId", std::string(36, 'i')},
                                                {"updatedAt", std::string(24, 'u')},
                                                {"designTitle", "Well 7"},
                                                {"shortcomment", std::string(200, 'c')}},
                                               5,
                                               {{"designId", "b"}, {"designTitle", 12}}})}})});
  ASSERT_EQ(FetchDesigns(d, 1), 3);
  DesignInfo_t out[3];
  // Fills the array with non-zero bytes, so a field that the call leaves untouched, or a text
  // without its terminator, cannot pass for an empty or correctly cut one.
  std::memset(out, 0x55, sizeof out);
  // Returns 1 for success, not the number of designs; the count comes from FetchDesigns. The
  // caller's array must have room for that many.
  ASSERT_EQ(GetDesigns(d, out), 1);
  EXPECT_EQ(std::string(out[0].designId), std::string(35, 'i'));
  EXPECT_EQ(std::string(out[0].updatedAt), std::string(23, 'u'));
  EXPECT_STREQ(out[0].designTitle, "Well 7");
  EXPECT_EQ(std::string(out[0].shortcomment), std::string(127, 'c'));
  // The entry that was no object must still have its four texts written, as empty ones.
  for (const char* field :
       {out[1].designId, out[1].updatedAt, out[1].designTitle, out[1].shortcomment})
    EXPECT_STREQ(field, "");
  EXPECT_STREQ(out[2].designId, "b");
  EXPECT_STREQ(out[2].designTitle, "");  // not a text
  EXPECT_STREQ(out[2].shortcomment, "");
}

// An empty list is a successful fetch with count 0, and copying it then returns 0, so out is not
// looked at.
TEST_F(Storage, EmptyListCopiesNothing) {
  Script({Reply(200, {{"designs", json::array()}})});
  EXPECT_EQ(FetchDesigns(d, 1), 0);
  DesignInfo_t out[1];
  EXPECT_EQ(GetDesigns(d, out), 0);
}

// Listings that fail once the request is under way leave the count at 0.
struct ListFailure {
  const char* name;
  // The second reply of the test; the first is always a good listing of one design.
  json reply;
  friend void PrintTo(const ListFailure& c, std::ostream* os) { *os << c.name; }
};

class ListFails : public Storage, public ::testing::WithParamInterface<ListFailure> {};

// Starts from a count of 1, so the 0 afterwards must come from the failure and not from a fresh
// handle. The earlier listing is dropped as well: copying it returns 0.
TEST_P(ListFails, CountBecomesZero) {
  Script({Reply(200, {{"designs", json::array({{{"designId", "a"}}})}}), GetParam().reply});
  ASSERT_EQ(FetchDesigns(d, 1), 1);
  // Made after the good listing, so that just the failing one is counted.
  LogCapture log;
  EXPECT_EQ(FetchDesigns(d, 1), 0);
  EXPECT_EQ(log.countContaining("Fetch Designs Failed"), 1u) << log.text();
  DesignInfo_t out[1];
  EXPECT_EQ(GetDesigns(d, out), 0);
}

// NoList has a "designs" that is an object instead of a list. TooDeep is well-formed, with 5000
// brackets opened and closed, so its depth alone is what makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFails,
    ::testing::Values(ListFailure{"ServerError", {{"status", 500}}},
                      ListFailure{"NotJson", {{"status", 200}, {"body", "<html>"}}},
                      ListFailure{"NoList", {{"status", 200}, {"body", "{\"designs\": {}}"}}},
                      ListFailure{"TooDeep",
                                  {{"status", 200},
                                   {"body", std::string(5000, '[') + std::string(5000, ']')}}}),
    [](const auto& i) { return std::string(i.param.name); });

// Does not use the Storage fixture, since no sign-in is wanted. The -1 is the count of a handle
// that has never listed, and it stays because the call gives up before a request is made; a
// listing that fails later would set it to 0.
TEST(StorageSignedOut, ListingKeepsThePreviousCount) {
  DesignHandle d;
  LogCapture log;
  EXPECT_EQ(FetchDesigns(d, 1), -1);
  EXPECT_EQ(log.count(), 3u) << log.text();  // entry, sign-in needed, "Fetch Designs Failed"
  EXPECT_EQ(FetchDesigns(d, 0), -1);
}

// A raw slash would split the id into two path segments and a space is not allowed in a path, so
// "a b/c" is sent as "a%20b%2Fc". The document gets the id as the caller wrote it, although this
// reply contains none.
TEST_F(Storage, IdIsEncodedInThePathAndKeptInTheDocument) {
  Script({Reply(200, {{"design", {{"designTitle", "T"}, {"design", {{"diag", {{"spm", 7}}}}}}}})});
  const json doc = Link(d).GetDesign("a b/c");
  EXPECT_EQ(Log().back()["path"], "/designs/a%20b%2Fc");
  EXPECT_EQ(doc["designid"], "a b/c");
  EXPECT_EQ(doc["designtitle"], "T");
  EXPECT_EQ(doc["diag"]["spm"], 7);
}

// Replies of a fetch and what they give.
struct FetchCase {
  const char* name;
  json reply;
  // Holds the members added after the fetch too: designid comes from the call, and designtitle
  // from the wrapper's designTitle if there is one.
  json expected;  // null: the fetch fails
  friend void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }
};

class Fetch : public Storage, public ::testing::WithParamInterface<FetchCase> {};

// A failed fetch returns a null json, which equals the null in the table, so one comparison serves
// both outcomes.
TEST_P(Fetch, ReadsTheDocument) {
  Script({GetParam().reply});
  EXPECT_EQ(Link(d).GetDesign("id1"), GetParam().expected);
}

// The reply's "design" may be a wrapper with the document in an inner "design", or the document
// itself, known by sections such as "pred". With neither, as in {"x": 1}, the fetch fails.
// DocumentItself has no title to take over, so its result has no designtitle.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fetch,
    ::testing::Values(
        FetchCase{"Wrapper",
                  Reply(200, {{"design", {{"designTitle", "W"}, {"design", {{"pred", 1}}}}}}),
                  {{"pred", 1}, {"designtitle", "W"}, {"designid", "id1"}}},
        FetchCase{"DocumentItself",
                  Reply(200, {{"design", {{"pred", {{"fo", 2}}}}}}),
                  {{"pred", {{"fo", 2}}}, {"designid", "id1"}}},
        FetchCase{"NeitherDesignNorSections", Reply(200, {{"design", {{"x", 1}}}}), nullptr},
        FetchCase{"NoDesignMember", Reply(200, {{"other", 1}}), nullptr},
        FetchCase{"NotJson", {{"status", 200}, {"body", "{"}}, nullptr},
        FetchCase{"Unknown", Reply(404, {{"message", "no"}}), nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

// A reply nests as deep as any JSON text the library reads, 64 levels: the
// reply object, its "design", and arrays in "pred" for the rest.
struct ReplyDepthCase {
  const char* name;
  // Counted over the whole reply text, with the outer object as level 1.
  int levels;
  bool read;
  friend void PrintTo(const ReplyDepthCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyDepth : public Storage, public ::testing::WithParamInterface<ReplyDepthCase> {};

// The log is checked on both sides of the limit: the reply that is read must not mention depth,
// and the refused one must say so exactly once.
TEST_P(ReplyDepth, SixtyFourLevelsAtMost) {
  const ReplyDepthCase& c = GetParam();
  json arrays = json::array();
  // The reply object, "design" and the empty array make three levels, so the loop starts at 4. For
  // 64 it wraps 61 times, giving 3 + 61 = 64.
  for (int level = 4; level <= c.levels; ++level) arrays = json::array({arrays});
  Script({Reply(200, {{"design", {{"pred", arrays}}}})});
  LogCapture log;
  const json doc = Link(d).GetDesign("id1");
  if (c.read) {
    EXPECT_EQ(doc["pred"], arrays);
    EXPECT_EQ(log.countContaining("deeper than"), 0u) << log.text();
  } else {
    EXPECT_TRUE(doc.is_null());
    EXPECT_EQ(log.countContaining("GetDesign: the reply is not JSON: nested deeper than 64 levels"),
              1u)
        << log.text();
  }
}

// The deepest reply still read and the first one refused, so a limit that moves by one in either
// direction fails a case.
INSTANTIATE_TEST_SUITE_P(Cases, ReplyDepth,
                         ::testing::Values(ReplyDepthCase{"SixtyFourLevels", 64, true},
                                           ReplyDepthCase{"SixtyFiveLevels", 65, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A reply's values are bounded as well as its depth: the root, "design",
// "pred" and its entries count one each.
struct ReplyValuesCase {
  const char* name;
  // Entries of the "pred" list alone; the three values around them are added by the reply.
  std::size_t entries;
  bool read;
  friend void PrintTo(const ReplyValuesCase& c, std::ostream* os) { *os << c.name; }
};

class ReplyValues : public Storage, public ::testing::WithParamInterface<ReplyValuesCase> {};

// Reading and refusing are told apart by the number of values only, as the nesting is the same
// three levels in both cases.
TEST_P(ReplyValues, AMillionAtMost) {
  const ReplyValuesCase& c = GetParam();
  // The reply's text is built as text, to keep the test's own tree small.
  std::string body = "{\"design\":{\"pred\":[";
  // The comma goes before each entry but the first, so three entries give "0,0,0" and the text
  // stays valid JSON.
  for (std::size_t i = 0; i < c.entries; ++i) body += i ? ",0" : "0";
  body += "]}}";
  Script({json{{"status", 200}, {"body", body}}});
  LogCapture log;
  const json doc = Link(d).GetDesign("id1");
  if (c.read) {
    // Asserted before the lookup below, which would throw on a null document.
    ASSERT_TRUE(doc.is_object()) << log.text();
    EXPECT_EQ(doc["pred"].size(), c.entries);
  } else {
    EXPECT_TRUE(doc.is_null());
    EXPECT_EQ(log.countContaining("GetDesign: the reply is not JSON: more than 1000000 values"), 1u)
        << log.text();
  }
}

// With a limit of 1000000, the first case has 999997 entries plus 3 values around them, exactly
// the limit. The second has one entry more, 1000001 values in total.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyValues,
    ::testing::Values(ReplyValuesCase{"AMillion", kMaxCloudJsonValues - 3, true},
                      ReplyValuesCase{"OneMore", kMaxCloudJsonValues - 2, false}),
    [](const auto& i) { return std::string(i.param.name); });

// Saves and the request each one sends.
struct SaveCase {
  const char* name;
  // Asks for the stored design to be replaced. The table shows that this needs an id as well.
  bool overwrite;
  json document;
  std::string method, path;
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class Save : public Storage, public ::testing::WithParamInterface<SaveCase> {};

// The scripted reply suits a new design and an overwritten one alike; what is tested is the single
// request sent.
TEST_P(Save, ChoosesMethodAndPath) {
  const SaveCase& c = GetParam();
  Script({Reply(200, {{"designId", "new-id"}})});
  EXPECT_TRUE(Link(d).SaveDesign(c.overwrite, c.document));
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0]["method"], c.method);
  EXPECT_EQ(Log()[0]["path"], c.path);
}

// PUT takes both the overwrite flag and an id that is not empty; the other combinations POST to
// "/designs". NewAlwaysPosts has an id and still posts, because without the flag the id is not
// used in the path.
INSTANTIATE_TEST_SUITE_P(
    Cases, Save,
    ::testing::Values(SaveCase{"OverwriteWithId",
                               true,
                               {{"designtitle", "T"}, {"designid", "x/y"}},
                               "PUT",
                               "/designs/x%2Fy"},
                      SaveCase{"OverwriteWithEmptyIdStoresANewDesign",
                               true,
                               {{"designtitle", "T"}, {"designid", ""}},
                               "POST",
                               "/designs"},
                      SaveCase{
                          "OverwriteWithoutId", true, {{"designtitle", "T"}}, "POST", "/designs"},
                      SaveCase{"NewAlwaysPosts",
                               false,
                               {{"designtitle", "T"}, {"designid", "x"}},
                               "POST",
                               "/designs"}),
    [](const auto& i) { return std::string(i.param.name); });

// The full comment of 200 bytes stays inside "design", while the one beside it is cut to 124 bytes
// plus "...", 127 in total, the longest text that the listing's shortcomment can hold. The title
// moves out to designTitle, and designid and the unknown member are left out of "design".
TEST_F(Storage, SaveBodyCarriesTheSectionsAndAShortComment) {
  const std::string comment(200, 'c');
  const json doc = {{"designtitle", "T"}, {"designid", "x"},      {"comment", comment},
                    {"well_depth", 5000}, {"diag", {{"spm", 7}}}, {"pred", {{"fo", 1}}},
                    {"mia", 3},           {"unknown", 1}};
  Script({Reply(200, {{"designId", "n"}})});
  ASSERT_TRUE(Link(d).SaveDesign(false, doc));
  const json body = LastBody();
  EXPECT_EQ(body["designTitle"], "T");
  EXPECT_EQ(body["comment"], std::string(124, 'c') + "...");
  EXPECT_EQ(body["design"], (json{{"comment", comment},
                                  {"well_depth", 5000},
                                  {"diag", {{"spm", 7}}},
                                  {"pred", {{"fo", 1}}},
                                  {"mia", 3}}));
  // Parsing and dumping again gives sorted keys without spaces, so equal texts show that the sent
  // body already had that form.
  EXPECT_EQ(Log().back()["body"], body.dump());  // compact, keys in order
}

// The reply's body is an empty object, so a save counts as done even when the service names no id.
TEST_F(Storage, CommentsThatAreNotCleanUtf8StillSave) {
  // The two bytes C3 A9 are one character, at positions 124 and 125. A cut after 124 bytes would
  // leave half of it, so the cut moves back to 123 and the result is 126 bytes long.
  const std::string split = std::string(123, 'c') + "\xC3\xA9" + std::string(10, 'd');
  Script({Reply(200, json::object()), Reply(200, json::object())});
  ASSERT_TRUE(Link(d).SaveDesign(false, {{"designtitle", "T"}, {"comment", split}}));
  EXPECT_EQ(LastBody()["comment"], std::string(123, 'c') + "...");
  // FF and FE can never occur in UTF-8. Each is replaced by the three bytes EF BF BD, the
  // replacement character, because a JSON text cannot carry them as they are.
  ASSERT_TRUE(Link(d).SaveDesign(false, {{"designtitle", "T"}, {"comment", "bad \xFF\xFE bytes"}}));
  EXPECT_EQ(LastBody()["comment"], "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
}

// Documents a save refuses before sending anything.
struct RefusedSave {
  const char* name;
  bool overwrite;
  json document;
  friend void PrintTo(const RefusedSave& c, std::ostream* os) { *os << c.name; }
};

class SaveRefused : public Storage, public ::testing::WithParamInterface<RefusedSave> {};

// The empty request log is the point of the test: a document is checked before anything leaves.
// The number of log lines is left open, with one as the minimum.
TEST_P(SaveRefused, SendsNothing) {
  LogCapture log;
  EXPECT_FALSE(Link(d).SaveDesign(GetParam().overwrite, GetParam().document));
  EXPECT_TRUE(Log().empty());
  EXPECT_GE(log.count(), 1u);
}

// The cases with a bad id set overwrite, since that is the save whose path carries the id. There
// ".." would mean a step up in the path, and 512 bytes is one more than the longest id accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefused,
    ::testing::Values(
        RefusedSave{"NoTitle", false, {{"diag", 1}}},
        RefusedSave{"NumericTitle", false, {{"designtitle", 5}}},
        RefusedSave{"NotAnObject", false, json::array()},
        RefusedSave{"DotDotId", true, {{"designtitle", "T"}, {"designid", ".."}}},
        RefusedSave{"ControlByteId", true, {{"designtitle", "T"}, {"designid", "a\nb"}}},
        RefusedSave{"LongId", true, {{"designtitle", "T"}, {"designid", std::string(512, 'i')}}}),
    [](const auto& i) { return std::string(i.param.name); });

// The replies have no body, and success rests on the status alone. The log capture starts before
// the third call, whose 404 must show as one "Not found" line.
TEST_F(Storage, DeleteSucceedsOn200And204AndFailsOn404) {
  Script({Reply(200, nullptr), Reply(204, nullptr), Reply(404, nullptr)});
  EXPECT_EQ(DeleteDesign(d, "a"), 1);
  EXPECT_EQ(DeleteDesign(d, "a"), 1);
  LogCapture log;
  EXPECT_EQ(DeleteDesign(d, "a"), 0);
  EXPECT_EQ(log.countContaining("Not found"), 1u) << log.text();
  EXPECT_EQ(Log()[0]["method"], "DELETE");
}

// Identifiers refused by fetch and delete: one line, nothing sent.
struct BadId {
  const char* name;
  std::string id;
  // Needed because a std::string cannot stand for a null pointer; when set, id is not used.
  bool null;
  friend void PrintTo(const BadId& c, std::ostream* os) { *os << c.name; }
};

class BadIds : public Storage, public ::testing::WithParamInterface<BadId> {};

// Two log lines for two calls, one from the delete and one from the fetch. Both must turn the id
// down before a request is made.
TEST_P(BadIds, AreRefusedUnsent) {
  const char* id = GetParam().null ? nullptr : GetParam().id.c_str();
  LogCapture log;
  EXPECT_EQ(DeleteDesign(d, id), 0);
  EXPECT_TRUE(Link(d).GetDesign(id).is_null());
  EXPECT_EQ(log.count(), 2u) << log.text();
  EXPECT_TRUE(Log().empty());
}

// "a\x01z" and "a\x7Fz" end their escapes at the z, which is not a hex digit, so each is three
// bytes with the control byte in the middle. The last case has 512 bytes, the shortest id that is
// too long.
INSTANTIATE_TEST_SUITE_P(Cases, BadIds,
                         ::testing::Values(BadId{"Null", "", true}, BadId{"Empty", "", false},
                                           BadId{"Dot", ".", false}, BadId{"DotDot", "..", false},
                                           BadId{"ControlByte", "a\x01z", false},
                                           BadId{"Delete", "a\x7Fz", false},
                                           BadId{"Over511Bytes", std::string(512, 'i'), false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The other side of the length limit. Deleting returns 0 for a refused id as well, so it is the
// logged path that shows the request was sent. A row of "i" needs no encoding, hence the plain
// comparison.
TEST_F(Storage, An511ByteIdIsSent) {
  const std::string id(511, 'i');
  EXPECT_EQ(DeleteDesign(d, id.c_str()), 0);  // the fake knows no such design
  EXPECT_EQ(Log().back()["path"], "/designs/" + id);
}

// Nothing is scripted, so the fake's store has to keep the design between calls: save, list,
// overwrite, fetch, delete and list again. The numbers 7000.5 and 8.5 have exact binary forms, so
// comparing them for equality is sound.
TEST_F(Storage, PlainDocumentRoundTrip) {
  const json doc = {{"designtitle", "Reference well"},
                    {"comment", "first"},
                    {"well_depth", 7000.5},
                    {"diag", {{"spm", 8.5}, {"taper", {{{"L", 1000}}}}}},
                    {"pred", {{"fo", 3000}}}};
  ASSERT_TRUE(Link(d).SaveDesign(false, doc));
  ASSERT_EQ(FetchDesigns(d, 1), 1);
  DesignInfo_t listed[1];
  ASSERT_EQ(GetDesigns(d, listed), 1);
  EXPECT_STREQ(listed[0].designTitle, "Reference well");
  EXPECT_STREQ(listed[0].shortcomment, "first");
  // The id given by the service is learned from the listing, whose field holds 35 bytes; a longer
  // id would arrive cut and not find its design.
  const std::string id = listed[0].designId;

  json changed = doc;
  // Overwriting needs the id in the document. Without it the save would store a second design.
  changed["designid"] = id;
  changed["pred"]["fo"] = 3100;
  ASSERT_TRUE(Link(d).SaveDesign(true, changed));
  json back = Link(d).GetDesign(id.c_str());
  EXPECT_EQ(back["designid"], id);
  EXPECT_EQ(back["designtitle"], "Reference well");
  // The new value proves that the overwrite took place, and the unchanged members below that it
  // lost nothing else.
  EXPECT_EQ(back["pred"]["fo"], 3100);
  EXPECT_EQ(back["diag"], doc["diag"]);
  EXPECT_EQ(back["well_depth"], 7000.5);
  EXPECT_EQ(back["comment"], "first");
  EXPECT_EQ(DeleteDesign(d, id.c_str()), 1);
  // An empty list after one delete also shows that the overwrite did not leave a second design
  // behind.
  EXPECT_EQ(FetchDesigns(d, 1), 0);
}

// ---------------------------------------------------------------------------
// The design's own document through the service: SaveCurrentDesign and
// GetDesign.

// A design that was never stored has no identifier: saving it with
// overwrite stores it as a new design, as a save without overwrite would.
TEST_F(Storage, OverwritingSaveOfAnUnnamedDesignStoresANewOne) {
  // States the starting condition: a new handle has an empty identifier.
  ASSERT_STREQ(GetDesignID(d), "");
  ASSERT_EQ(SaveCurrentDesign(d, 1), 1);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0]["method"], "POST");
  EXPECT_EQ(Log()[0]["path"], "/designs");
  ASSERT_EQ(FetchDesigns(d, 1), 1);
  DesignInfo_t listed[1];
  ASSERT_EQ(GetDesigns(d, listed), 1);
  // The service has given the stored design an identifier of its own.
  EXPECT_STRNE(listed[0].designId, "");
  EXPECT_STREQ(listed[0].designTitle, GetDesignTitle(d));
}

// Follows the design's own document out through one handle and back through another, then renames
// it and saves over the stored one.
TEST_F(Storage, SaveCurrentDesignThenGetDesignGivesTheDesignBack) {
  full_design::Fill(d);
  ASSERT_EQ(SaveCurrentDesign(d, 0), 1);
  ASSERT_EQ(FetchDesigns(d, 1), 1);
  DesignInfo_t listed[1];
  ASSERT_EQ(GetDesigns(d, listed), 1);
  const std::string id = listed[0].designId;
  EXPECT_STREQ(listed[0].designTitle, GetDesignTitle(d));

  // A second handle, so that what it holds afterwards can have come from the service alone and not
  // from what Fill left in d. It needs its own sign-in.
  DesignHandle fetched;
  ASSERT_TRUE(SignInAs(fetched, "alice"));
  ASSERT_EQ(GetDesign(fetched, id.c_str()), 1);
  EXPECT_EQ(std::string(GetDesignID(fetched)), id);

  // What the service handed back reads as the saved document itself does.
  DesignHandle local;
  // Comparing with d directly would also compare what reading a document changes. Passing the same
  // document through the reader locally gives both sides one reading, so a difference points to
  // the trip through the service.
  ASSERT_EQ(ParseDesignFileDalv(Design(local), BuildDesignJson(Design(d))), 1);
  // The fetched design carries the service's id, so the local one is given the same id before the
  // two documents are compared.
  Design(local).SetDesignID(id.c_str());
  EXPECT_EQ(BuildDesignJson(Design(fetched)), BuildDesignJson(Design(local)));

  // Saving again with overwrite replaces that stored design, not a new one.
  ASSERT_EQ(SetDesignTitle(fetched, "Renamed"), 1);
  ASSERT_EQ(SaveCurrentDesign(fetched, 1), 1);
  EXPECT_EQ(Log().back()["method"], "PUT");
  // Still one design: the PUT replaced it.
  ASSERT_EQ(FetchDesigns(d, 1), 1);
  ASSERT_EQ(GetDesigns(d, listed), 1);
  EXPECT_STREQ(listed[0].designTitle, "Renamed");
  EXPECT_EQ(std::string(listed[0].designId), id);
}

// A fetch whose document fails part way keeps the design read before it,
// identifier and values together: an overwriting save then stores that
// design's own values over it.
TEST_F(Storage, FailedGetDesignKeepsTheDesignReadBefore) {
  full_design::Fill(d);
  const std::string titleA = GetDesignTitle(d);
  ASSERT_EQ(SaveCurrentDesign(d, 0), 1);
  // Design B starts as a copy of A and differs in title, spm and casing, so values of B that leak
  // into the reader can be recognised.
  json b = BuildDesignJson(Design(d));
  b["designtitle"] = "Design B";
  // A valid value in a section read before the one that fails. If the reader wrote straight into
  // the design, 11.5 would be left behind next to A's id.
  b["diag"]["spm"] = 11.5;
  b["casing"] = json::array({5});  // the reader's last step fails on it
  ASSERT_TRUE(Link(d).SaveDesign(false, b));
  ASSERT_EQ(FetchDesigns(d, 1), 2);
  DesignInfo_t listed[2];
  ASSERT_EQ(GetDesigns(d, listed), 1);
  // The order of the listing is not relied on; A is found by its title and B takes the other
  // place.
  const bool aFirst = titleA == listed[0].designTitle;
  const std::string idA = listed[aFirst ? 0 : 1].designId, idB = listed[aFirst ? 1 : 0].designId;
  ASSERT_STREQ(listed[aFirst ? 1 : 0].designTitle, "Design B");

  DesignHandle reader;
  ASSERT_TRUE(SignInAs(reader, "alice"));
  ASSERT_EQ(GetDesign(reader, idA.c_str()), 1);
  // Taken after the good fetch, as the state that the failed one must leave untouched.
  const json readA = BuildDesignJson(Design(reader));
  LogCapture log;
  EXPECT_EQ(GetDesign(reader, idB.c_str()), 0);
  EXPECT_EQ(log.countContaining("JSON type error"), 1u) << log.text();
  EXPECT_EQ(std::string(GetDesignID(reader)), idA);
  // Compares the whole document, so a single value taken from B would show.
  EXPECT_EQ(BuildDesignJson(Design(reader)), readA);

  // The consequence that matters: the overwriting save goes to A's path. With a mix of A's id and
  // B's values it would damage the stored A.
  ASSERT_EQ(SaveCurrentDesign(reader, 1), 1);
  EXPECT_EQ(Log().back()["method"], "PUT");
  EXPECT_EQ(Log().back()["path"], "/designs/" + idA);
  const json stored = Link(reader).GetDesign(idA.c_str());
  EXPECT_EQ(stored["designtitle"], titleA);
  // Compares section by section, naming the one that differs, because the stored document need not
  // have the same outer members as the one built from the handle.
  for (const char* section : {"diag", "pred", "casing", "mia", "well_depth", "comment"})
    EXPECT_EQ(stored[section], readA[section]) << section;
}

// Fetches that give nothing to read, or a document that fails to read: 0,
// and the identifier of the design stays what it was.
struct GetDesignFailure {
  const char* name;
  // A plain pointer, since one case passes null.
  const char* id;
  std::vector<json> replies;  // empty: the fake's own store answers
  const char* logged;         // a line holding this text
  // Whether a request should reach the service, which tells ids refused beforehand from replies
  // that could not be used.
  bool sent;
  friend void PrintTo(const GetDesignFailure& c, std::ostream* os) { *os << c.name; }
};

class GetDesignFails : public Storage, public ::testing::WithParamInterface<GetDesignFailure> {};

// Sets a known identifier first, so that a call which clears it or replaces it with the requested
// one is noticed.
TEST_P(GetDesignFails, KeepsTheIdentifier) {
  const GetDesignFailure& c = GetParam();
  Design(d).SetDesignID("previous-id");
  if (!c.replies.empty()) Script(c.replies);
  // The number of requests before the call, so the last check depends on growth and not on an
  // empty log.
  const std::size_t before = Log().size();
  LogCapture log;
  EXPECT_EQ(GetDesign(d, c.id), 0);
  EXPECT_STREQ(GetDesignID(d), "previous-id");
  EXPECT_EQ(log.countContaining(c.logged), 1u) << log.text();
  EXPECT_EQ(Log().size() > before, c.sent);
}

// DocumentWithoutLib has diag and pred, so it passes as a document and fails later, in the reader,
// which misses "lib". UnknownId fails one step earlier, with nothing to read. The null id and ".."
// are turned down before sending.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetDesignFails,
    ::testing::Values(
        GetDesignFailure{"UnknownId",
                         "no-such-design",
                         {},
                         "GetDesign failed. id:no-such-design was empty",
                         true},
        GetDesignFailure{
            "DocumentWithoutLib",
            "stored-1",
            {Reply(200, {{"design",
                          {{"designTitle", "T"},
                           {"design", {{"diag", json::object()}, {"pred", json::object()}}}}}})},
            "lib",
            true},
        GetDesignFailure{"NullId", nullptr, {}, "null design id", false},
        GetDesignFailure{"DotDot", "..", {}, "..", false}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
