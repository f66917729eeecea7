// The PLCopen XML exchange for the page, registered as an area of its own. The page writes a file
// to import into a `PlcopenFile` as it reads it, parsed here (exchange/xml_text.h); the export
// writes XML text here.
// Everything here is the core's rules. Each function answers {"error": why} when it refuses,
// otherwise the object listed beside it.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bindings/document_reader.h"
#include "bindings/engine_session.h"
#include "exchange/plcopen_export.h"
#include "exchange/plcopen_import.h"
#include "exchange/xml_text.h"
#include "model/program_document.h"

namespace {

// {"approximations": the line for the user}, once every piece of the file has gone to `take`
// (section, bytes): a view of the piece in the module's memory, valid only during the call, which
// the page copies into its Blob (the one copy the download needs). So the file of many megabytes
// is never held whole in the module's memory, nor copied into page memory, decoded into page
// text or encoded back.
emscripten::val exportAnswer(const rungwerk::model::LadderProgram& program,
                             const std::string& creationDateTime, const emscripten::val& take) {
  const std::string approximations = rungwerk::exchange::exportPlcopenTo(
      program, creationDateTime,
      [&](rungwerk::exchange::ExportSection section, std::string_view piece) {
        const auto* data = reinterpret_cast<const unsigned char*>(piece.data());
        take(static_cast<int>(section),
             emscripten::val(emscripten::typed_memory_view(piece.size(), data)));
      });
  emscripten::val answer = emscripten::val::object();
  answer.set("approximations", approximations);
  return answer;
}

// What `exportAnswer` says for a program document, or {"error": why}.
emscripten::val plcopenExport(const std::string& document, const std::string& creationDateTime,
                              const emscripten::val& take) {
  auto read = rungwerk::model::readProgramDocument(document);
  if (const auto* error = std::get_if<rungwerk::model::DocumentError>(&read)) {
    emscripten::val answer = emscripten::val::object();
    answer.set("error", error->message);
    return answer;
  }
  return exportAnswer(std::get<rungwerk::model::LadderProgram>(read), creationDateTime, take);
}

// What `exportAnswer` says for the session's loaded program, or {"error": why} without one: the
// program as the engine holds it, not written to a document and read back first.
emscripten::val plcopenExportLoaded(const rungwerk::bindings::EngineSession& session,
                                    const std::string& creationDateTime,
                                    const emscripten::val& take) {
  if (!session.program()) {
    emscripten::val answer = emscripten::val::object();
    answer.set("error", std::string("no program is loaded"));
    return answer;
  }
  return exportAnswer(*session.program(), creationDateTime, take);
}

emscripten::val refusal(const std::string& message) {
  emscripten::val answer = emscripten::val::object();
  answer.set("error", message);
  return answer;
}

// {"document": the imported program's canonical document, comments and symbols included, its
// program kept by `reader` as if the document had been read there, so that the store opens it
// without reading it again; "notImported": [lines]}.
emscripten::val importAnswer(const rungwerk::exchange::XmlDocument& project,
                             const std::string& pouName, double now,
                             rungwerk::bindings::DocumentReader& reader) {
  auto imported = rungwerk::exchange::importPlcopen(project, pouName, now);
  if (const auto* error = std::get_if<std::string>(&imported)) return refusal(*error);
  const auto& result = std::get<rungwerk::exchange::PlcopenImport>(imported);
  emscripten::val answer = reader.keep(result.program);
  if (answer.hasOwnProperty("error")) {
    return refusal("the imported program cannot be opened: " + answer["error"].as<std::string>());
  }
  emscripten::val notImported = emscripten::val::array();
  for (const std::string& line : result.notImported) notImported.call<void>("push", line);
  answer.set("notImported", notImported);
  return answer;
}

// The POUs of the parsed `project`: {"pous": [{"name", "languages", "importable"}]}, and when
// the file holds just one POU, which has an LD body, "imported": what `importAnswer` says for it,
// so that the user is not asked to choose the only choice there is.
emscripten::val pousAnswer(const rungwerk::exchange::XmlDocument& project, double now,
                           rungwerk::bindings::DocumentReader& reader) {
  auto listed = rungwerk::exchange::listPlcopenPous(project);
  if (const auto* error = std::get_if<std::string>(&listed)) return refusal(*error);
  const auto& pous = std::get<std::vector<rungwerk::exchange::PouEntry>>(listed);
  emscripten::val entries = emscripten::val::array();
  for (const auto& pou : pous) {
    emscripten::val entry = emscripten::val::object();
    entry.set("name", pou.name);
    entry.set("languages", pou.languages);
    entry.set("importable", pou.importable);
    entries.call<void>("push", entry);
  }
  emscripten::val answer = emscripten::val::object();
  answer.set("pous", entries);
  if (pous.size() == 1 && pous[0].importable) {
    answer.set("imported", importAnswer(project, pous[0].name, now, reader));
  }
  return answer;
}

// A PLCopen XML file to import, as the page reads it. Made with the file's size, it holds a
// buffer of that many bytes in the module's memory, into which the page writes the file a chunk
// at a time as it reads it: the file is never held whole in page memory, nor copied once more.
// The buffer is then parsed where it is, once, and the document kept, so that the POU the user
// chooses is imported without reading the file again. The page deletes it when done: it holds
// the whole file.
class PlcopenFile {
 public:
  explicit PlcopenFile(double size)
      // A size past the module's addresses, or no size, is refused as one too large.
      : size_(size >= 0 && size < static_cast<double>(std::numeric_limits<std::size_t>::max())
                  ? static_cast<std::size_t>(size)
                  : std::numeric_limits<std::size_t>::max()) {
    auto buffer = rungwerk::exchange::xmlBuffer(size_);
    if (auto* error = std::get_if<std::string>(&buffer)) {
      parsed_ = std::move(*error);
    } else {
      bytes_ = std::move(std::get<std::unique_ptr<char[]>>(buffer));
    }
  }

  // Why the file is refused already, such as for its size, or "": then its bytes are wanted.
  std::string refused() const {
    const auto* error = parsed_ ? std::get_if<std::string>(&*parsed_) : nullptr;
    return error != nullptr ? *error : std::string();
  }

  // Writes the file's next chunk, a Uint8Array, after the chunks before it. The view of the
  // buffer is made here for each chunk, since the module's memory may have grown since the last.
  void write(const emscripten::val& chunk) {
    const auto length = chunk["length"].as<std::size_t>();
    if (bytes_ && received_ <= size_ && length <= size_ - received_) {
      const auto* at = reinterpret_cast<const unsigned char*>(bytes_.get() + received_);
      emscripten::val(emscripten::typed_memory_view(length, at)).call<void>("set", chunk);
    }
    received_ += length;
  }

  // What `pousAnswer` says for the file, or {"error": why}.
  emscripten::val pous(double now, rungwerk::bindings::DocumentReader& reader) {
    const auto& project = parsed();
    if (const auto* error = std::get_if<std::string>(&project)) return refusal(*error);
    return pousAnswer(std::get<rungwerk::exchange::XmlDocument>(project), now, reader);
  }

  // What `importAnswer` says for the POU of that name.
  emscripten::val importPou(const std::string& pouName, double now,
                            rungwerk::bindings::DocumentReader& reader) {
    const auto& project = parsed();
    if (const auto* error = std::get_if<std::string>(&project)) return refusal(*error);
    return importAnswer(std::get<rungwerk::exchange::XmlDocument>(project), pouName, now, reader);
  }

 private:
  // The document, parsed the first time it is asked for; or why not. A file that is not as long
  // as it was when it was chosen changed on disk while it was read.
  const std::variant<rungwerk::exchange::XmlDocument, std::string>& parsed() {
    if (!parsed_) {
      if (received_ != size_) {
        parsed_ = "the file changed while it was read: " + std::to_string(received_) +
                  " bytes instead of " + std::to_string(size_);
      } else {
        parsed_ = rungwerk::exchange::parseXmlBuffer(std::move(bytes_), size_);
      }
      bytes_.reset();
    }
    return *parsed_;
  }

  std::size_t size_;
  // Every byte handed over, also past the size.
  std::uint64_t received_ = 0;
  // Until it is parsed.
  std::unique_ptr<char[]> bytes_;
  std::optional<std::variant<rungwerk::exchange::XmlDocument, std::string>> parsed_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(rungwerk_exchange) {
  emscripten::function("plcopenExport", &plcopenExport);
  emscripten::function("plcopenExportLoaded", &plcopenExportLoaded);
  emscripten::class_<PlcopenFile>("PlcopenFile")
      .constructor<double>()
      .function("refused", &PlcopenFile::refused)
      .function("write", &PlcopenFile::write)
      .function("pous", &PlcopenFile::pous)
      .function("importPou", &PlcopenFile::importPou);
}
