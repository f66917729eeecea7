// Printing and pictures in the real host: the page's "Print…" reaches the web view's print
// operation, which prints here to a PDF file with file settings (no dialog), checked with
// poppler's tools; the pictures go through the Save dialog, the SVG is drawn by librsvg and
// compared with the screen, the PNG is read back with cairo.

#include "host/printing.h"

#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/printing_fixture.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;
using testing::ChooserAnswer;
using testing::downloadsFolder;
using testing::readText;
using testing::runUntil;

using testing::commandOutput;
using testing::pdfPages;
using testing::pdfPageText;
using testing::programDocument;
using testing::quoted;
using Printing = testing::PrintingWindow;

TEST_F(Printing, SixtyRungsPrintToPdfEachOnceWithTheNameOnEveryPage) {
  const std::string name = "Print Test Sixty";
  openProgram(programDocument(name, 60), name);
  const fs::path pdf = downloadsFolder() / "sixty.pdf";
  fs::remove(pdf);
  printInto(pdf);
  pressPrint();
  ASSERT_TRUE(runUntil([&] { return ended_ == 1; }, std::chrono::seconds(60)));
  EXPECT_EQ(endedWithProgress_, 1) << "no \"Printing…\" window while WebKit drew the pages";
  EXPECT_EQ(progressWindow(), nullptr) << "the \"Printing…\" window outlived the print";
  // The printed document is taken down once the print has been handed over.
  EXPECT_EQ(page("return await until(() => !document.querySelector('.print-document'));"), "true");
  // The page reached the print through the web view's own printing alone: it has no channel to a
  // native command (WebKit gives a page `window.webkit` only when the host registers one).
  EXPECT_EQ(page("return typeof window.webkit;"), "undefined");
  // The job the print view read is gone with the print.
  EXPECT_EQ(page(testing::kPrintJobs + "return String(await jobs(() => {}));"), "0");

  const int pages = pdfPages(pdf);
  ASSERT_GT(pages, 1);
  std::map<int, int> rungNumbers;  // number -> times printed on the diagram's pages
  bool inReferences = false;
  std::string references;
  int rungPages = 0;
  for (int at = 1; at <= pages; ++at) {
    SCOPED_TRACE("page " + std::to_string(at));
    const std::string text = pdfPageText(pdf, at);
    // Every page: the name, and which page of how many the page itself says it is; the count
    // it says is WebKit's, so no rung or row spilled onto a sheet of its own.
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_NE(text.find("Page " + std::to_string(at) + " of " + std::to_string(pages)),
              std::string::npos)
        << text;
    inReferences = inReferences || text.find("Cross-reference") != std::string::npos;
    if (inReferences) {
      references += text;
      continue;
    }
    ++rungPages;
    // The rung numbers are the words made of digits only, once the header line is gone.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.find(name) != std::string::npos || line.find("Page ") != std::string::npos) continue;
      std::istringstream words(line);
      std::string word;
      while (words >> word) {
        if (std::regex_match(word, std::regex(R"(\d+)"))) ++rungNumbers[std::stoi(word)];
      }
    }
  }
  ASSERT_EQ(rungNumbers.size(), 60U);
  for (const auto& [number, times] : rungNumbers) {
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 60);
    EXPECT_EQ(times, 1) << "rung " << number;
  }
  // Pages are filled: a rung of one contact takes a small part of a page.
  EXPECT_LE(rungPages, 6);
  const std::string all = [&] {
    std::string text;
    for (int at = 1; at <= rungPages; ++at) text += pdfPageText(pdf, at);
    return text;
  }();
  EXPECT_NE(all.find("Check the guard door"), std::string::npos);
  EXPECT_NE(all.find("DOOR_OK"), std::string::npos);
  // The cross-reference list: every address, with the symbol's name and description.
  for (const char* expected : {"I:0/1", "Q:59/1", "DOOR_OK", "Guard door closed"}) {
    EXPECT_NE(references.find(expected), std::string::npos) << expected;
  }
}

TEST_F(Printing, OnLandscapePaperEverySheetStillHoldsOnePageWithItsNumber) {
  const std::string name = "Print Test Landscape";
  openProgram(programDocument(name, 40), name);
  const fs::path pdf = downloadsFolder() / "landscape.pdf";
  fs::remove(pdf);
  printInto(pdf, GTK_PAGE_ORIENTATION_LANDSCAPE);
  pressPrint();
  ASSERT_TRUE(runUntil([&] { return ended_ == 1; }, std::chrono::seconds(60)));
  const int pages = pdfPages(pdf);
  ASSERT_GT(pages, 1);
  EXPECT_NE(commandOutput(std::string(PDFINFO) + " " + quoted(pdf)).find("842 x 595"),
            std::string::npos);
  for (int at = 1; at <= pages; ++at) {
    const std::string text = pdfPageText(pdf, at);
    EXPECT_NE(text.find("Page " + std::to_string(at) + " of " + std::to_string(pages)),
              std::string::npos)
        << "sheet " << at << ": " << text.substr(0, 200);
  }
}

TEST_F(Printing, APdfThatCannotBeWrittenSaysSoInTheErrorDialog) {
  printInto("/nonexistent-folder/for-sure/out.pdf");
  testing::MessageAnswer answer{GTK_RESPONSE_OK};
  // Ctrl+P, from anywhere in the page.
  EXPECT_EQ(page("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'p', ctrlKey: true }));"
                 "return 'pressed';"),
            "pressed");
  ASSERT_TRUE(runUntil([&] { return answer.answered; }, std::chrono::seconds(30)));
  EXPECT_EQ(answer.text, "The program was not printed");
  EXPECT_FALSE(answer.secondaryText.empty());
  EXPECT_TRUE(answer.modal);
}

TEST_F(Printing, PrintOpensGtksPrintDialogAtA4PortraitAndCancelLeavesThePageAsItWas) {
  struct Seen {
    bool answered = false;
    std::string paper;
    GtkPageOrientation orientation = GTK_PAGE_ORIENTATION_LANDSCAPE;
  } seen;
  const guint watcher = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* out = static_cast<Seen*>(data);
        GList* windows = gtk_window_list_toplevels();
        GtkWindow* dialog = nullptr;
        for (GList* item = windows; item != nullptr; item = item->next) {
          if (GTK_IS_PRINT_UNIX_DIALOG(item->data) &&
              gtk_widget_get_visible(GTK_WIDGET(item->data)))
            dialog = GTK_WINDOW(item->data);
        }
        g_list_free(windows);
        if (dialog == nullptr) return G_SOURCE_CONTINUE;
        GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(GTK_PRINT_UNIX_DIALOG(dialog));
        out->paper = gtk_paper_size_get_name(gtk_page_setup_get_paper_size(setup));
        out->orientation = gtk_page_setup_get_orientation(setup);
        out->answered = true;
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
      },
      &seen);
  const std::string before = page("return document.body.innerHTML.length;");
  const auto editorProcesses = webProcesses();
  pressPrint();
  ASSERT_TRUE(runUntil([&] { return seen.answered; }, std::chrono::seconds(30)));
  EXPECT_EQ(seen.paper, GTK_PAPER_NAME_A4);
  EXPECT_EQ(seen.orientation, GTK_PAGE_ORIENTATION_PORTRAIT);
  EXPECT_EQ(page("await until(() => !document.querySelector('.print-document'));"
                 "button('✕ Close').click(); await until(() => button('📁 Programs'));"
                 "return document.body.innerHTML.length;"),
            before);
  // The view the document was loading into while the dialog was open has gone with its process.
  EXPECT_TRUE(
      runUntil([&] { return printView() == nullptr && webProcesses() == editorProcesses; }));
  if (!seen.answered) g_source_remove(watcher);
}

// A print asked for when the page's storage holds no job for it: none at all, or one left by an
// earlier print (a stored job is read by a print view once, and an earlier print's view may
// have gone before it read its job). The view says so, nothing prints, and no job stays.
struct UnmatchedJobCase {
  const char* name;
  // Statements with the job store `store` open for writing.
  const char* store;
  const char* message;
};

class UnmatchedJob : public Printing, public ::testing::WithParamInterface<UnmatchedJobCase> {};

TEST_P(UnmatchedJob, FailsWithItsReasonInTheErrorDialogAndPrintsNothing) {
  const fs::path pdf = downloadsFolder() / "unmatched.pdf";
  fs::remove(pdf);
  printInto(pdf);
  testing::MessageAnswer answer{GTK_RESPONSE_OK};
  EXPECT_EQ(page(testing::kPrintJobs + "await jobs((store) => { " + GetParam().store +
                 " }); window.print(); return 'asked';"),
            "asked");
  ASSERT_TRUE(runUntil([&] { return ended_ == 1; }, std::chrono::seconds(60)));
  EXPECT_EQ(endings_, std::vector<PrintEnd>{PrintEnd::kFailed});
  EXPECT_TRUE(answer.answered);
  EXPECT_EQ(answer.text, "The program was not printed");
  EXPECT_EQ(answer.secondaryText, GetParam().message);
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(printView(), nullptr);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(page(testing::kPrintJobs + "return String(await jobs(() => {}));"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    NoneOrAnEarlierOne, UnmatchedJob,
    ::testing::Values(
        UnmatchedJobCase{"None", "store.delete('current');",
                         "No pages to print were found: the editor stored none for this print."},
        UnmatchedJobCase{"AnEarlierPrints",
                         "store.put({ title: 'Earlier', markup: '<div class=\"print-document\">"
                         "Earlier</div>', stored: Date.now() - 10 * 60 * 1000 }, 'current');",
                         "The pages found were stored for an earlier print, so they were not "
                         "printed."}),
    [](const ::testing::TestParamInfo<UnmatchedJobCase>& test) { return test.param.name; });

// A print under way, stopped from its "Printing…" window: by its Cancel button, or by Escape.
struct CancelCase {
  const char* name;
  void (*press)(GtkWidget* progress);
  // Whether the chosen file was there before the print (and must then stay as it was).
  bool fileBefore;
};

void pressCancelButton(GtkWidget* progress) {
  GtkWidget* found = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(progress))),
      [](GtkWidget* child, gpointer out) {
        if (GTK_IS_BUTTON(child)) *static_cast<GtkWidget**>(out) = child;
      },
      &found);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(found)), "_Cancel");
  gtk_button_clicked(GTK_BUTTON(found));
}

void pressEscapeIn(GtkWidget* progress) { testing::pressEscape(GTK_WINDOW(progress)); }

class PrintCancel : public Printing, public ::testing::WithParamInterface<CancelCase> {};

// The one web process running beside the editor's: the one that draws the print.
int drawingProcess(const std::vector<int>& editorProcesses) {
  std::vector<int> others;
  for (const int process : Printing::webProcesses()) {
    if (std::find(editorProcesses.begin(), editorProcesses.end(), process) == editorProcesses.end())
      others.push_back(process);
  }
  return others.size() == 1 ? others[0] : 0;
}

// WebKit draws the pages from the moment the print's own view has shown the job it read, titled
// with the program's name, and asked to print it.
bool untilDrawing(const std::string& name) {
  return runUntil(
      [&] {
        WebKitWebView* printing = Printing::printView();
        return printing != nullptr &&
               g_strcmp0(webkit_web_view_get_title(printing), name.c_str()) == 0;
      },
      std::chrono::seconds(60));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(PrintCancel, StopsTheDrawingAtOnceWritesNothingAndTheEditorGoesOn) {
  const std::string name = "Print Test Cancel";
  openProgram(programDocument(name, 1000), name);
  const fs::path pdf = downloadsFolder() / "cancelled.pdf";
  fs::remove(pdf);
  const std::string earlier = "an earlier file of the same name";
  if (GetParam().fileBefore) std::ofstream(pdf) << earlier;
  const auto filesBefore = filesIn(downloadsFolder());
  printInto(pdf);
  testing::MessageAnswer noDialog{GTK_RESPONSE_OK};
  const auto editorProcesses = webProcesses();
  ASSERT_FALSE(editorProcesses.empty());
  pressPrint();
  ASSERT_TRUE(untilDrawing(name));
  ASSERT_NE(progressWindow(), nullptr);
  // The pages are drawn in a process of their own, and the editor answers meanwhile.
  EXPECT_NE(drawingProcess(editorProcesses), 0);
  EXPECT_EQ(page("return document.querySelector('.item-name.active')?.textContent;"), name);
  ASSERT_NE(printView(), nullptr) << "the print ended before the editor answered";
  EXPECT_EQ(ended_, 0);

  const auto pressed = std::chrono::steady_clock::now();
  GetParam().press(progressWindow());
  ASSERT_TRUE(runUntil([&] { return progressWindow() == nullptr && printView() == nullptr; }));
  const double gone = secondsSince(pressed);
  EXPECT_EQ(page("return 'answers';"), "answers");
  const double answering = secondsSince(pressed);
  std::cout << "Cancel (" << GetParam().name << ") to the \"Printing…\" window gone: " << gone
            << " s; to the editor answering: " << answering << " s\n";
  EXPECT_TRUE(runUntil([&] { return webProcesses() == editorProcesses; }))
      << "the drawing process is still running";
  ASSERT_EQ(ended_, 1);
  EXPECT_EQ(endings_, std::vector<PrintEnd>{PrintEnd::kCancelled});
  EXPECT_FALSE(noDialog.answered) << noDialog.text << ": " << noDialog.secondaryText;
  EXPECT_EQ(filesIn(downloadsFolder()), filesBefore);
  if (GetParam().fileBefore) {
    EXPECT_EQ(readText(pdf), earlier);
  }

  // The editor holds its program, and prints again.
  EXPECT_EQ(page("return document.querySelector('.item-name.active')?.textContent;"), name);
  const std::string small = "Print Test After Cancel";
  openProgram(programDocument(small, 3), small);
  const fs::path again = downloadsFolder() / "after-cancel.pdf";
  fs::remove(again);
  printInto(again);
  pressPrint();
  ASSERT_TRUE(runUntil([&] { return ended_ == 2; }, std::chrono::seconds(60)));
  EXPECT_EQ(endings_.back(), PrintEnd::kPrinted);
  ASSERT_EQ(pdfPages(again), 2);
  EXPECT_NE(pdfPageText(again, 1).find(small), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ByButtonOrEscape, PrintCancel,
                         ::testing::Values(CancelCase{"Cancel button", pressCancelButton, false},
                                           CancelCase{"Escape", pressEscapeIn, true}),
                         [](const ::testing::TestParamInfo<CancelCase>& test) {
                           return std::string(test.param.fileBefore ? "OverAnEarlierFile"
                                                                    : "IntoANewFile") +
                                  "By" +
                                  (test.param.press == pressCancelButton ? "Button" : "Escape");
                         });

TEST_F(Printing, ADrawingProcessThatDiesSaysSoAndTheEditorGoesOn) {
  const std::string name = "Print Test Lost Process";
  openProgram(programDocument(name, 1000), name);
  const fs::path pdf = downloadsFolder() / "lost.pdf";
  fs::remove(pdf);
  printInto(pdf);
  testing::MessageAnswer answer{GTK_RESPONSE_OK};
  const auto editorProcesses = webProcesses();
  pressPrint();
  ASSERT_TRUE(untilDrawing(name));
  const int drawing = drawingProcess(editorProcesses);
  ASSERT_NE(drawing, 0);
  ASSERT_EQ(kill(drawing, SIGKILL), 0);

  ASSERT_TRUE(runUntil([&] { return ended_ == 1; }, std::chrono::seconds(30)));
  EXPECT_EQ(endings_, std::vector<PrintEnd>{PrintEnd::kFailed});
  EXPECT_TRUE(answer.answered);
  EXPECT_EQ(answer.text, "The program was not printed");
  EXPECT_FALSE(answer.secondaryText.empty());
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(printView(), nullptr);
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(page("return document.querySelector('.item-name.active')?.textContent;"), name);
}

TEST_F(Printing, ClosingTheWindowWhileItPrintsStopsThePrint) {
  const std::string name = "Print Test Closed";
  openProgram(programDocument(name, 1000), name);
  const fs::path pdf = downloadsFolder() / "closed.pdf";
  fs::remove(pdf);
  printInto(pdf);
  const auto editorProcesses = webProcesses();
  pressPrint();
  ASSERT_TRUE(untilDrawing(name));
  const int drawing = drawingProcess(editorProcesses);
  ASSERT_NE(drawing, 0);
  gtk_widget_destroy(GTK_WIDGET(window_->window()));
  window_.reset();
  EXPECT_EQ(endings_, std::vector<PrintEnd>{PrintEnd::kCancelled});
  EXPECT_EQ(progressWindow(), nullptr);
  EXPECT_EQ(printView(), nullptr);
  // Nothing of the print runs on: no process, and no PDF written later.
  EXPECT_TRUE(runUntil([&] {
    const auto running = webProcesses();
    return std::find(running.begin(), running.end(), drawing) == running.end();
  }));
  EXPECT_FALSE(fs::exists(pdf));
}

// Pixels of a PNG file, or null (a test failure). Freed with cairo_surface_destroy.
cairo_surface_t* readPng(const fs::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    ADD_FAILURE() << "cannot read " << path;
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  return surface;
}

// The colour at (x, y) of a 32-bit surface, as 0xRRGGBB (alpha dropped).
unsigned pixel(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  std::uint32_t value = 0;
  std::memcpy(&value, row + 4 * x, 4);
  return value & 0xFFFFFFU;
}

TEST_F(Printing, TheSvgIsSelfContainedAndLibrsvgDrawsItAsTheScreenDoes) {
  const fs::path svg = exportPicture("choose('.picture-format', 'svg');", "branch_demo.svg");
  const std::string text = readText(svg);
  ASSERT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg", 0), 0U)
      << text.substr(0, 200);
  // No style sheet, no class for one to match, no address outside the file.
  for (const char* outside : {"<style", "class=", "app://", "http://localhost", "var(--",
                              "xlink:href=\"http", "@import"}) {
    EXPECT_EQ(text.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(text.find("font-family="), std::string::npos);

  // The drawing's place and size on screen, and the screen itself, with the program list that
  // "Export Picture…" was chosen from closed: it would cover part of the drawing, the more the
  // longer the list.
  EXPECT_EQ(page("button('✕ Close')?.click(); await until(() => button('📁 Programs'));"
                 "await new Promise((resolve) => requestAnimationFrame(resolve));"
                 "return 'closed';"),
            "closed");
  const std::string box = page(
      "const r = document.querySelector('.canvas-container svg').getBoundingClientRect();"
      "return `${Math.round(r.x)} ${Math.round(r.y)} ${Math.round(r.width)} "
      "${Math.round(r.height)}`;");
  int x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(box.c_str(), "%d %d %d %d", &x, &y, &width, &height), 4) << box;
  cairo_surface_t* screen = testing::snapshot(view());
  ASSERT_NE(screen, nullptr);
  const fs::path drawn = downloadsFolder() / "branch_demo_by_librsvg.png";
  // librsvg is a standalone renderer: a malformed file fails here.
  commandOutput(std::string(RSVG_CONVERT) + " -w " + std::to_string(width) + " -h " +
                std::to_string(height) + " -o " + quoted(drawn) + " " + quoted(svg));
  cairo_surface_t* picture = readPng(drawn);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(cairo_image_surface_get_width(picture), width);
  const int shownHeight = std::min(height, cairo_image_surface_get_height(screen) - y);
  ASSERT_GT(shownHeight, 100);
  // Compared where the screen shows the drawing: text is drawn by two different renderers, so
  // some pixels differ a little; a missing colour, a lost style or a shifted symbol would not.
  double total = 0;
  long far = 0;
  for (int row = 0; row < shownHeight; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned a = pixel(screen, x + column, y + row);
      const unsigned b = pixel(picture, column, row);
      int worst = 0;
      for (const int shift : {0, 8, 16}) {
        const int difference = std::abs(static_cast<int>((a >> shift) & 0xFFU) -
                                        static_cast<int>((b >> shift) & 0xFFU));
        total += difference;
        worst = std::max(worst, difference);
      }
      if (worst > 64) ++far;
    }
  }
  const double pixels = static_cast<double>(width) * shownHeight;
  const double meanDifference = total / (3 * pixels);
  const double farShare = static_cast<double>(far) / pixels;
  std::cout << "SVG against the screen: mean difference " << meanDifference << " of 255, "
            << 100 * farShare << "% of pixels off by more than 64\n";
  EXPECT_LT(meanDifference, 3.0);
  EXPECT_LT(farShare, 0.02);
  cairo_surface_destroy(picture);
  cairo_surface_destroy(screen);
}

TEST_F(Printing, ThePngOfTheSelectedRungHasTwiceItsPixels) {
  // Rung 2 selected by a click on its number badge.
  const std::string at = page(
      "const r = [...document.querySelectorAll('.canvas-container text.ladder-rung-number')]"
      "  .find((t) => t.textContent === '2').getBoundingClientRect();"
      "return `${r.x + r.width / 2} ${r.y + r.height / 2}`;");
  double x = 0, y = 0;
  ASSERT_EQ(std::sscanf(at.c_str(), "%lf %lf", &x, &y), 2) << at;
  testing::click(view(), x, y);
  ASSERT_EQ(page("return await until(() => document.querySelector('.config-panel')?.style.display"
                 "  === 'flex' && 'selected');"),
            "selected");
  const fs::path rungSvg =
      exportPicture("choose('.picture-content', 'rung'); choose('.picture-format', 'svg');",
                    "branch_demo_rung_2.svg");
  std::smatch size;
  const std::string svgText = readText(rungSvg);
  ASSERT_TRUE(
      std::regex_search(svgText, size, std::regex(R"re(<svg[^>]* width="(\d+)" height="(\d+)")re")))
      << svgText.substr(0, 300);
  const int width = std::stoi(size[1]);
  const int height = std::stoi(size[2]);
  EXPECT_EQ(width, 960);

  const fs::path png =
      exportPicture("choose('.picture-content', 'rung'); choose('.picture-format', 'png');",
                    "branch_demo_rung_2.png");
  cairo_surface_t* picture = readPng(png);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(picture), 2 * width);
  EXPECT_EQ(cairo_image_surface_get_height(picture), 2 * height);
  // The canvas background at the top left, the dark number badge left of rail L1 at mid-height
  // (left of its digit), and the digit itself, light on the badge.
  EXPECT_EQ(pixel(picture, 2, 2), 0xF0F2F4U);
  const unsigned badge = pixel(picture, 2 * 11, height);
  EXPECT_LT((badge >> 16) & 0xFFU, 0x40U) << std::hex << badge;
  EXPECT_LT(badge & 0xFFU, 0x60U) << std::hex << badge;
  cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace rungwerk::host
