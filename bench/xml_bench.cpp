// XML readers side by side: the game's flat reader (SimpleXml) and tree reader (XMLParser)
// against pugixml and tinyxml2, on the same inputs:
//   Config/*   the shipped configuration and text files, all eight parsed per iteration
//   Large      a generated 10 MB file of attribute rows in the style of the tables
// plus the start-up cost of loading every table and text file through the game's managers.
// Bytes/s and items (documents)/s are reported; ratios to pugixml are in bench/README.md.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "data/CharacterConfigMgr.h"
#include "data/PlayerCountryAndNameConfigMgr.h"
#include "data/PropConfigMgr.h"
#include "data/SimpleXml.h"
#include "data/StageConfigMgr.h"
#include "data/TextSystem.h"
#include "data/XMLParser.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"

namespace {

const char* const kFiles[] = {"Config/character_config", "Config/prop_config", "Config/stage_config",
                              "Config/player_country",   "Config/player_name", "Config/Language/strings_CHS",
                              "Config/Language/strings_ZHT", "Config/Language/strings_ENG"};

const std::vector<std::string>& ConfigTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    engine::Resources res(SUMOROLL_ASSET_DIR);
    for (const char* f : kFiles) out.push_back(res.LoadText(f).value_or(""));
    return out;
  }();
  return texts;
}

/// About 10 MB of table rows: five attributes each, mixed ASCII and CJK values, a comment now and
/// then, one row per line.
const std::string& LargeText() {
  static const std::string text = [] {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Rows>\n";
    const char* names[] = {"Snowball", "小萌新", "Ginger", "快樂的湯圓", "Captain_42", "ふわふわねこ"};
    for (int i = 0; out.size() < 10u * 1024 * 1024; ++i) {
      if (i % 100 == 0) out += "  <!-- block " + std::to_string(i / 100) + " -->\n";
      out += "  <row id=\"" + std::to_string(i) + "\" name=\"" + names[i % 6] + "\" coin=\"" + std::to_string(i % 997) +
             "\" power=\"" + std::to_string(i % 13) + ".25\" prefab=\"Characters/cat_" + std::to_string(i % 14) + "\"/>\n";
    }
    out += "</Rows>\n";
    return out;
  }();
  return text;
}

size_t TotalBytes(const std::vector<std::string>& texts) {
  size_t n = 0;
  for (const auto& t : texts) n += t.size();
  return n;
}

// [SECTION] Parsers, each given the same text and made to keep the same information.

size_t RunSimpleXml(const std::string& text) {
  SimpleXml xml;
  xml.ParseText(text);
  return static_cast<size_t>(xml.GetNodeCount());
}

size_t RunXMLParser(const std::string& text) {
  CGXMLNode holder;
  XMLParser parser;
  XMLNodePtr root = parser.Parse(text, &holder);
  return static_cast<size_t>(holder.GetChildCount()) + (root ? 1 : 0);
}

size_t RunPugi(const std::string& text) {
  pugi::xml_document doc;
  doc.load_buffer(text.data(), text.size());
  return doc.first_child() ? 1 : 0;
}

size_t RunTiny(const std::string& text) {
  tinyxml2::XMLDocument doc;
  doc.Parse(text.data(), text.size());
  return doc.FirstChild() ? 1 : 0;
}

template <size_t (*Run)(const std::string&)>
void BM_Config(benchmark::State& state) {
  const auto& texts = ConfigTexts();
  for (auto _ : state) {
    for (const auto& t : texts) benchmark::DoNotOptimize(Run(t));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(texts)));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
}

template <size_t (*Run)(const std::string&)>
void BM_Large(benchmark::State& state) {
  const std::string& text = LargeText();
  for (auto _ : state) benchmark::DoNotOptimize(Run(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK_TEMPLATE(BM_Config, RunSimpleXml)->Name("Config/SimpleXml");
BENCHMARK_TEMPLATE(BM_Config, RunXMLParser)->Name("Config/XMLParser");
BENCHMARK_TEMPLATE(BM_Config, RunPugi)->Name("Config/pugixml");
BENCHMARK_TEMPLATE(BM_Config, RunTiny)->Name("Config/tinyxml2");
BENCHMARK_TEMPLATE(BM_Large, RunSimpleXml)->Name("Large/SimpleXml")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Large, RunXMLParser)->Name("Large/XMLParser")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Large, RunPugi)->Name("Large/pugixml")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Large, RunTiny)->Name("Large/tinyxml2")->Unit(benchmark::kMillisecond);

// Start-up: texts, then the country/name, stage, character and prop tables, from the files.
void BM_StartupLoadAllTables(benchmark::State& state) {
  engine::Engine eng;
  eng.AddSystem<engine::Resources>(SUMOROLL_ASSET_DIR);
  for (auto _ : state) {
    engine::ResetRegistry::RunAll();
    TextSystem::instance().DoInit(ELangType::ENG);
    PlayerCountryAndNameConfigMgr::DoInit();
    StageConfigMgr::DoInit();
    CharacterConfigMgr::DoInit();
    PropConfigMgr::DoInit();
    benchmark::DoNotOptimize(PropConfigMgr::GetAllConfig().size());
  }
  engine::ResetRegistry::RunAll();
}
BENCHMARK(BM_StartupLoadAllTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
