#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/ladder_program.h"

namespace rungwerk::bindings {

// Numbers for the shared records (program, rungs, elements at any depth, the symbols list) of the
// program the page holds, so that a program crosses to the page only as what changed.
//
// `publish` writes a program as JSON in which every record the page already holds is just its
// number and every other record is `[number, {fields}]`; the page keeps its objects by number,
// so untouched rungs and elements stay the very same objects across edits (the diagram redraws
// by rung identity). Records are found at the places every program has them by construction: a
// program's `rungs`, a rung's `series`, and the `paths` of an element of type "branch".
//
// A program's `symbols` list is held whole, `[number, [symbols]]` when new: a program annotated
// throughout holds tens of thousands of symbols, which every edit of an instruction leaves alone,
// so the list crosses as one number and the page keeps the same list (and with it every lookup it
// built from the list). A change of the symbols sends the new list in full, as before any list
// was held: numbering each symbol would make every other edit carry all their numbers.
//
// After a publish the registry holds exactly the records of that program, so it never outgrows
// one program however long the page runs. The page mirrors the same rule.
class RecordRegistry {
 public:
  std::string publish(const model::LadderProgram& program);

  // Publishes a program whose records the page already has as objects of its own (it parsed
  // the program's document), so that nothing needs to cross: every record and record list gets
  // a new number, in the order `publish` meets them, and the page numbers its objects in that
  // same order. Returns the first number, or nothing (and changes nothing) unless the program
  // holds exactly `expected` of them, none standing twice.
  std::optional<std::uint32_t> adopt(const model::LadderProgram& program, std::size_t expected);

  // The record of the published program with this number.
  std::optional<std::shared_ptr<const model::Object>> find(std::uint32_t number) const;

  // The number of a record of the published program.
  std::optional<std::uint32_t> numberOf(const model::Object* record) const;

  // Records and record lists held.
  std::size_t size() const { return records_.size() + lists_.size(); }

 private:
  struct Numbers {
    std::unordered_map<const model::Object*, std::uint32_t> byRecord;
    std::unordered_map<std::uint32_t, std::shared_ptr<const model::Object>> records;
    std::unordered_map<const model::Array*, std::uint32_t> byList;
    std::unordered_map<std::uint32_t, std::shared_ptr<const model::Array>> lists;
  };
  enum class RecordKind { Program, Rung, Element };

  void write(std::string& text, const std::shared_ptr<const model::Object>& record, RecordKind kind,
             Numbers& next);
  void writeList(std::string& text, const model::Value& value, Numbers& next);
  void keep(const std::shared_ptr<const model::Object>& record, RecordKind kind,
            std::uint32_t number, Numbers& next) const;
  static bool numberAll(const std::shared_ptr<const model::Object>& record, RecordKind kind,
                        Numbers& next, std::uint32_t& number);
  static void keepList(const std::shared_ptr<const model::Array>& list, std::uint32_t number,
                       Numbers& next);

  std::unordered_map<const model::Object*, std::uint32_t> byRecord_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const model::Object>> records_;
  std::unordered_map<const model::Array*, std::uint32_t> byList_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const model::Array>> lists_;
  std::uint32_t nextNumber_ = 1;
};

}  // namespace rungwerk::bindings
