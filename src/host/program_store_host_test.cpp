// The program manager and its store in the real host, across a restart: the first process saves
// and renames a program and exports it; the second (a restart on the same home) finds it in the
// list, loads it and exports it again, byte for byte the same. The test command runs the two
// phases as two processes under Xvfb. Likewise a database as the first version of the store left
// it: the next start upgrades it in WebKit's own storage, keeping every entry.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "host/asset_table.h"
#include "host/host_configuration.h"
#include "host/main_window.h"
#include "host/window_test_driver.h"

namespace rungwerk::host {
namespace {

namespace fs = std::filesystem;
using testing::ChooserAnswer;
using testing::downloadsFolder;
using testing::readText;
using testing::runUntil;

// Helpers defined in front of every script: find a button by its text, and wait for a condition.
constexpr const char* kPrelude =
    "const button = (text) => [...document.querySelectorAll('button')]"
    "  .find((b) => b.textContent === text);"
    "const until = (check) => new Promise((resolve, reject) => {"
    "  const start = Date.now();"
    "  const poll = () => { const value = check();"
    "    if (value) resolve(value);"
    "    else if (Date.now() - start > 10000) reject(new Error('timed out: ' + check));"
    "    else setTimeout(poll, 20); };"
    "  poll(); });"
    "const activeRow = () => document.querySelector('.item-name.active')?.textContent;";

constexpr const char* kRenamedFile = "motor__2__test_.json";
constexpr const char* kFirstExport = "before-restart.json";

class ProgramStoreHost : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.emplace(nullptr, configuration_, assets_);
    ASSERT_TRUE(runUntil([&] { return !webkit_web_view_is_loading(window_->webView()); }));
    // The frame is up once the program manager is shown and the start-up program is loaded.
    ASSERT_EQ(page("await until(() => document.querySelector('.program-manager')"
                   " && document.querySelector('.ladder-canvas, .canvas-container svg'));"
                   " return 'ready';"),
              "ready");
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(GTK_WIDGET(window_->window()));
    window_.reset();
  }

  // Runs `statements` in an async function in the page, after the prelude.
  std::string page(const std::string& statements) {
    return testing::evaluate(window_->webView(),
                             std::string("(async () => { ") + kPrelude + statements + " })()");
  }

  // Presses "Export File" and accepts the Save dialog; returns the name it offered.
  std::string exportFile() {
    const fs::path target = downloadsFolder() / kRenamedFile;
    fs::remove(target);
    ChooserAnswer answer{GTK_RESPONSE_ACCEPT};
    const testing::DownloadWatch downloads(window_->webView());
    answer.watch();
    EXPECT_EQ(page("button('Export File').click(); return 'clicked';"), "clicked");
    EXPECT_TRUE(runUntil([&] { return answer.answered; }));
    EXPECT_TRUE(runUntil([&] { return downloads.ended() == 1; }));
    EXPECT_TRUE(fs::exists(target));
    return answer.currentName;
  }

  // The document text of the one stored program, read straight from IndexedDB.
  std::string storedDocument() {
    return page(
        "const db = await new Promise((resolve, reject) => {"
        "  const open = indexedDB.open('rungwerk'); open.onsuccess = () => resolve(open.result);"
        "  open.onerror = () => reject(open.error); });"
        "const all = await new Promise((resolve, reject) => {"
        "  const get = db.transaction('programs').objectStore('programs').getAll();"
        "  get.onsuccess = () => resolve(get.result); get.onerror = () => reject(get.error); });"
        "db.close();"
        "if (all.length !== 1) throw new Error(all.length + ' stored programs');"
        "return all[0].document;");
  }

  const HostConfiguration configuration_ = buildHostConfigurationOnOwnThread();
  const AssetTable assets_{compiledAssets()};
  std::optional<MainWindow> window_;
};

TEST_F(ProgramStoreHost, SaveRenameAndExportBeforeRestart) {
  EXPECT_EQ(page("button('📁 Programs').click();"
                 "return await until(() => document.querySelector('.empty-list')?.textContent);"),
            "No programs saved");
  EXPECT_EQ(page("button('Save Current').click(); return await until(activeRow);"), "Branch Demo");

  // An edit marks the program; saving it again (into the same entry) clears the mark.
  EXPECT_EQ(page("button('+ Add Rung').click();"
                 "return await until(() => activeRow()?.startsWith('• ') && activeRow());"),
            "• Branch Demo");
  EXPECT_EQ(page("button('Save Current').click();"
                 "return await until(() => activeRow() === 'Branch Demo' && activeRow());"),
            "Branch Demo");
  // One entry (storedDocument checks it) holding the added rung: five rungs.
  const std::string stored = storedDocument();
  std::size_t rungs = 0;
  for (auto at = stored.find("\"enabled\""); at != std::string::npos;
       at = stored.find("\"enabled\"", at + 1)) {
    ++rungs;
  }
  EXPECT_EQ(rungs, 5U) << stored;
  // Then a rename through the dialog, by Enter.
  EXPECT_EQ(
      page("button('✏️').click();"
           "const field = await until(() => document.querySelector('.rename-dialog input'));"
           "await until(() => document.activeElement === field);"
           "field.value = 'Motor #2 (test)';"
           "field.dispatchEvent(new Event('input', { bubbles: true }));"
           "await new Promise((r) => setTimeout(r, 50));"
           "field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));"
           "return await until(() => activeRow() === 'Motor #2 (test)' && activeRow());"),
      "Motor #2 (test)");

  EXPECT_EQ(exportFile(), kRenamedFile);
  const std::string exported = readText(downloadsFolder() / kRenamedFile);
  EXPECT_EQ(exported, storedDocument());
  EXPECT_EQ(exported.rfind("{\n  \"name\": \"Motor #2 (test)\",\n", 0), 0U) << exported;
  fs::rename(downloadsFolder() / kRenamedFile, downloadsFolder() / kFirstExport);
}

TEST_F(ProgramStoreHost, ListedLoadsAndExportsTheSameAfterRestart) {
  const std::string before = readText(downloadsFolder() / kFirstExport);
  ASSERT_FALSE(before.empty()) << "the first phase left no export";

  // The editor starts with the demonstration program; the stored one is listed, not current.
  EXPECT_EQ(page("button('📁 Programs').click();"
                 "await until(() => document.querySelector('.list-item'));"
                 "return [...document.querySelectorAll('.item-name')]"
                 "  .map((n) => n.className + ':' + n.textContent).join('|');"),
            "item-name:Motor #2 (test)");
  EXPECT_EQ(page("document.querySelector('.list-item').click(); return await until(activeRow);"),
            "Motor #2 (test)");

  EXPECT_EQ(exportFile(), kRenamedFile);
  EXPECT_EQ(readText(downloadsFolder() / kRenamedFile), before);
  EXPECT_EQ(storedDocument(), before);
}

// The database as the first version of the store made it: the programs without the index of
// their names, entries keyed 1, 2, 3 by the key generator, the second without a name.
constexpr const char* kFirstVersionDatabase = R"js(
const request = (made) => new Promise((resolve, reject) => {
  made.onsuccess = () => resolve(made.result); made.onerror = () => reject(made.error); });
const programDocument = (name, rungs) => JSON.stringify({ name, cycleTime: 100,
  rungs: Array.from({ length: rungs }, (_, i) => ({ id: 'rung-' + i, enabled: true,
    series: [{ type: 'contact', contactType: 'NO', address: 'I:0/' + i }] })) });
// The page's store gives up its connection when the database is to be replaced.
await request(indexedDB.deleteDatabase('rungwerk'));
const opening = indexedDB.open('rungwerk', 1);
opening.onupgradeneeded = () =>
  opening.result.createObjectStore('programs', { keyPath: 'id', autoIncrement: true });
const db = await request(opening);
const tx = db.transaction('programs', 'readwrite');
const programs = tx.objectStore('programs');
programs.add({ name: 'Motor', document: programDocument('Motor', 1), createdAt: 1, savedAt: 2 });
programs.add({ document: programDocument('Nameless', 1), createdAt: 3, savedAt: 3 });
programs.add({ name: 'Pump', document: programDocument('Pump', 3), createdAt: 4, savedAt: 5 });
await new Promise((resolve, reject) => { tx.oncomplete = resolve; tx.onerror = () => reject(tx.error); });
db.close();
)js";

// The database's version, the indexes of the programs and the keys of its entries.
constexpr const char* kDatabaseLayout = R"js(
const db = await new Promise((resolve, reject) => {
  const open = indexedDB.open('rungwerk'); open.onsuccess = () => resolve(open.result);
  open.onerror = () => reject(open.error); });
const programs = db.transaction('programs').objectStore('programs');
const indexes = [...programs.indexNames].join(',');
const keys = await new Promise((resolve, reject) => {
  const get = programs.getAllKeys(); get.onsuccess = () => resolve(get.result);
  get.onerror = () => reject(get.error); });
db.close();
return 'version ' + db.version + '; indexes [' + indexes + ']; keys ' + keys.join(',');
)js";

TEST_F(ProgramStoreHost, FirstVersionDatabaseLeftForTheNextStart) {
  // Once the list is shown, the page's store has its connection open.
  EXPECT_EQ(page("button('📁 Programs').click();"
                 "return await until(() => document.querySelector('.empty-list')?.textContent);"),
            "No programs saved");
  EXPECT_EQ(page(std::string(kFirstVersionDatabase) + "return 'written';"), "written");
  EXPECT_EQ(page(kDatabaseLayout), "version 1; indexes []; keys 1,2,3");
}

TEST_F(ProgramStoreHost, FirstVersionDatabaseListedAfterTheNextStart) {
  // The named entries, in the order they were stored; the nameless one is kept but not listed.
  EXPECT_EQ(page("button('📁 Programs').click();"
                 "await until(() => document.querySelector('.list-item'));"
                 "return [...document.querySelectorAll('.item-name')]"
                 "  .map((n) => n.textContent).join('|');"),
            "Motor|Pump");
  EXPECT_EQ(page(kDatabaseLayout), "version 2; indexes [name]; keys 1,2,3");
  // A listed entry loads: its row becomes the active one and its three rungs are drawn.
  EXPECT_EQ(page("[...document.querySelectorAll('.list-item')][1].click();"
                 "await until(() => activeRow() === 'Pump'"
                 "  && document.querySelectorAll('svg text.ladder-rung-number').length === 3);"
                 "return activeRow();"),
            "Pump");
}

}  // namespace
}  // namespace rungwerk::host
