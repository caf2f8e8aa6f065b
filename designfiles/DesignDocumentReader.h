// Reads a design document into a design object, value by value, in the
// order the document format gives; a value is applied as soon as it is read.
// The entries on a dalv run it on a staging copy (dalv::ReadAllOrNothing), so
// a step that fails leaves the design as it was.
//
// Numbers are read by kind: a "required" number fails the read when absent
// or of another kind; null there (how the builder writes a value that is not
// a finite number) keeps the current value.  Section members fall back to
// their defaults instead.  Every null met where a number belongs is counted
// and reported in one warning per read.  A value read only when of its kind
// ("when a number", "when an object", ...) that is present and of another
// kind is skipped with one warning naming its key and what stands instead.
//
// A read also fails, after one line, on a rod string the engine cannot take
// (TaperObj::CheckRecords) and on a measured card that cannot be loaded.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DalvObject.h"
#include "designfiles/DocumentKeys.h"

class DesignDocumentReader {
 public:
  explicit DesignDocumentReader(DesignState& design) : d_(design) {}
  DesignDocumentReader(const DesignDocumentReader&) = delete;
  DesignDocumentReader& operator=(const DesignDocumentReader&) = delete;

  // The document entry: 1 when read whole; 0 with one line naming the error.
  int32_t Read(const nlohmann::json& doc);

  // What a section reader did with its section.
  enum class Section {
    kRead,     // read, or nothing to read
    kSkipped,  // too many entries or no memory: logged, the old values kept
    kRefused,  // a rod string the engine cannot take: logged, the read fails
  };

  // Section readers; they throw the JSON library's errors for entries of the
  // wrong kind.
  Section Tapers(const nlohmann::json& section, bool pred);
  int Tubing(const nlohmann::json& section, bool pred, double pumpDepth, double anchorDepth);
  int Casings(const nlohmann::json& section);

  // One warning when nulls were read since the last report.
  void ReportNulls();

 private:
  // false when the read fails on a value already logged.
  bool readDocument(const nlohmann::json& doc);
  void readVersion(const nlohmann::json& doc);
  void readSurvey(const nlohmann::json& doc);
  void readTexts(const nlohmann::json& doc);
  bool readCard(const nlohmann::json& D);
  void readUpscaledCount(const nlohmann::json& P);
  void readFourier(const nlohmann::json& P);
  void readPumpingUnit(const nlohmann::json& pu);
  void readPump(document_keys::SideTargets& side);
  // The rows of kSideValues that `step` applies, each for every side in
  // turn (its member of the side's object).
  void readSideValues(document_keys::Step step,
                      std::initializer_list<document_keys::SideTargets*> sides);
  void setTubingDepths(bool pred, double pumpDepth, double anchorDepth);

  // One warning: the member `key` of the object at `where` ("" the root) is
  // `v`, not `wanted`, and `instead` stands.
  static void wrongKind(const char* where, const char* key, const nlohmann::json& v,
                        const char* wanted, const char* instead);

  // Readers of a member taken only when of its kind: true with its value;
  // false when absent, and false after one warning (wrongKind) when of
  // another kind.  Numbers count nulls and literals beyond double instead.
  bool optionalNumber(const nlohmann::json& obj, const char* where, const char* key, double& out,
                      const char* instead);
  bool optionalInteger(const nlohmann::json& obj, const char* where, const char* key, int32_t& out,
                       const char* instead);
  bool optionalString(const nlohmann::json& obj, const char* where, const char* key,
                      std::string& out, const char* instead);
  bool optionalBoolean(const nlohmann::json& obj, const char* where, const char* key, bool& out,
                       const char* instead);
  // The member when it is an object (an array with `array`); null when
  // absent, and null after one warning when of another kind.
  const nlohmann::json* optionalObject(const nlohmann::json& obj, const char* where,
                                       const char* key, const char* instead, bool array = false);

  // Applies the member m of obj to target when of its kind, as its fallback
  // says; `current` stands for a required number that is null.
  template <class Source, class Target>
  void readMember(const nlohmann::json& obj, const char* where,
                  const document_keys::Member<Source, Target>& m, Target& target,
                  double current = 0);
  template <class Source, class Target>
  void readMembers(const nlohmann::json& obj, const char* where,
                   const document_keys::Table<document_keys::Member<Source, Target>>& members,
                   Target& target);

  // Number readers, by how the format reads the member.
  double requiredNumber(const nlohmann::json& obj, const char* key, double current);
  double sectionNumber(const nlohmann::json& entry, const char* key, double absent);
  double entryNumber(const nlohmann::json& list, std::size_t index);
  // The members of one section entry into its record.
  template <class Record>
  void readRecord(const nlohmann::json& entry, const char* where, Record& record,
                  const document_keys::Table<document_keys::RecordMember<Record>>& members);

  DesignState& d_;
  int nulls_ = 0;  // nulls read where numbers belong, not yet reported
};

// The document entry on a design's state (the staged copy of a read): 1 when
// the whole document was read, and then all three configurations are marked
// for a full new run; 0 (logged) when a step fails, the state then part read.
int32_t ReadDesignDocument(DesignState& staged, const nlohmann::json& doc);
// Reads a parsed document into the design, all or nothing: ReadDesignDocument
// on a staged copy; 0 (logged) with the design unchanged when a step fails.
int32_t ParseDesignFileDalv(dalv& d, const nlohmann::json& doc);
// Parses text[0..length) whole, then reads it as above.  Text that is not
// one JSON value, nests deeper than the limit or is over 64 MiB gives 0
// with the design unchanged.
int32_t ParseDesignFileDalvText(dalv& d, const char* text, std::size_t length);
// Section readers of the document entry, on the state itself: 1 when read or
// nothing to read, 0 (logged, section unchanged) when refused.  An entry of
// the wrong kind throws the JSON library's type error, which the document
// entry reports.
int ParseDesignDalvTaperSection(DesignState& d, const nlohmann::json& taper, bool pred);
int ParseDesignDalvTubingSection(DesignState& d, const nlohmann::json& tubing, bool pred,
                                 double pumpDepth, double anchorDepth);
int ParseDesignDalvCasingSection(DesignState& d, const nlohmann::json& casing);
