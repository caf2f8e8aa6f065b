// Reads a design document into a design object, value by value, in the
// order the document format gives; a value is applied as soon as it is read.
// The design's entries run it on a staging copy (dalv::ReadAllOrNothing), so
// a step that fails leaves the design as it was.
//
// Numbers are read by kind: a "required" number fails the read when absent
// or of another kind; null there (how the builder writes a value that is not
// a finite number) keeps the current value.  Section members fall back to
// their defaults instead.  Every null met where a number belongs is counted
// and reported in one warning per read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DalvObject.h"

// A number member of a section's records (taper, tubing, casing): its key,
// the record field, and the value an absent or null member gives.
template <class Record>
struct NumberMember {
  const char* key;
  double Record::*field;
  double absent;
};

class DesignDocumentReader {
 public:
  explicit DesignDocumentReader(dalv& design) : d_(design) {}
  DesignDocumentReader(const DesignDocumentReader&) = delete;
  DesignDocumentReader& operator=(const DesignDocumentReader&) = delete;

  // The document entry: 1 when read whole; 0 with one line naming the error.
  int32_t Read(const nlohmann::json& doc);

  // Section readers; they throw the JSON library's errors for entries of the
  // wrong kind.
  int Tapers(const nlohmann::json& section, bool pred);
  int Tubing(const nlohmann::json& section, bool pred, double pumpDepth, double anchorDepth);
  int Casings(const nlohmann::json& section);

  // One warning when nulls were read since the last report.
  void ReportNulls();

 private:
  void readDocument(const nlohmann::json& doc);
  void readVersion(const nlohmann::json& doc);
  void readSurvey(const nlohmann::json& doc);
  void readTexts(const nlohmann::json& doc);
  void readCard(const nlohmann::json& D);
  void readUpscaledCount(const nlohmann::json& P);
  void readFourier(const nlohmann::json& P);
  void readPumpingUnit(const nlohmann::json& pu);
  void readPump(const nlohmann::json& obj, std::initializer_list<WaveConfig*> configs);
  void setTubingDepths(bool pred, double pumpDepth, double anchorDepth);

  // Number readers, by how the format reads the member.
  double requiredNumber(const nlohmann::json& obj, const char* key, double current);
  bool optionalNumber(const nlohmann::json& obj, const char* key, double& out);
  double sectionNumber(const nlohmann::json& entry, const char* key, double absent);
  double entryNumber(const nlohmann::json& list, std::size_t index);
  template <class Record, std::size_t N>
  void readNumbers(const nlohmann::json& entry, Record& record,
                   const NumberMember<Record> (&members)[N]);

  dalv& d_;
  int nulls_ = 0;  // nulls read where numbers belong, not yet reported
};
