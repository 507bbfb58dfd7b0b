// The cost of loading the option dialog's texts: one LoadLabels (the registry's installation
// folder, then six lookups in the language file) against a UTF-16 language file of 1, 20, 200 or
// 2 000 languages (the last some 680 KB, above the size of a small file for the profile
// reader's store), as a ratio to reading the same file's bytes once. The interface language is
// the file's last section. In BM_LoadLabels every iteration after the first finds both files
// unchanged; in BM_LoadLabelsNewVersion the language file is a new version (a new modification
// time) at each iteration, so each LoadLabels has to read it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_ratio.h"
#include "platform/scripted_host.h"
#include "popup/LabelSet.h"

namespace {

struct Language {
  const char16_t* key;
  const char16_t* name;
  const char16_t* texts[5];  // msg, Sleep, Hibernate, Shut_down, Do_nothing
};

const Language kLanguages[] = {
    {u"0x0409",
     u"English",
     {u"Are you sure you want your system to?", u"Sleep", u"Hibernate", u"Shut down",
      u"Do nothing"}},
    {u"0x0407",
     u"German",
     {u"M\u00F6chten Sie Ihr System wirklich", u"Energie sparen", u"Ruhezustand", u"Herunterfahren",
      u"Nichts tun"}},
    {u"0x040c",
     u"French",
     {u"Voulez-vous vraiment que votre syst\u00E8me", u"Veille", u"Veille prolong\u00E9e",
      u"Arr\u00EAter", u"Ne rien faire"}},
    {u"0x0410",
     u"Italian",
     {u"Vuoi davvero che il sistema", u"Sospendi", u"Iberna", u"Arresta", u"Non fare nulla"}},
    {u"0x0c0a",
     u"Spanish",
     {u"\u00BFSeguro que quiere que su sistema?", u"Suspender", u"Hibernar", u"Apagar",
      u"No hacer nada"}},
    {u"0x0416",
     u"PortugueseBR",
     {u"Tem certeza de que deseja que o sistema", u"Suspender", u"Hibernar", u"Desligar",
      u"N\u00E3o fazer nada"}},
    {u"0x0413",
     u"Dutch",
     {u"Weet u zeker dat uw systeem moet", u"Slaapstand", u"Sluimerstand", u"Afsluiten",
      u"Niets doen"}},
    {u"0x041d",
     u"Swedish",
     {u"Vill du verkligen att systemet ska", u"Vilol\u00E4ge", u"Vilol\u00E4ge (disk)",
      u"St\u00E4ng av", u"G\u00F6r ingenting"}},
    {u"0x0406",
     u"Danish",
     {u"Er du sikker p\u00E5, at systemet skal", u"Slumre", u"Dvale", u"Luk computeren",
      u"G\u00F8r intet"}},
    {u"0x0414",
     u"Norwegian",
     {u"Er du sikker p\u00E5 at systemet skal", u"Hvilemodus", u"Dvalemodus", u"Avslutt",
      u"Ikke gj\u00F8r noe"}},
    {u"0x040b",
     u"Finnish",
     {u"Haluatko varmasti, ett\u00E4 j\u00E4rjestelm\u00E4", u"Lepotila", u"Horrostila", u"Sammuta",
      u"\u00C4l\u00E4 tee mit\u00E4\u00E4n"}},
    {u"0x0415",
     u"Polish",
     {u"Czy na pewno chcesz, aby system", u"U\u015Bpij", u"Hibernuj", u"Zamknij",
      u"Nic nie r\u00F3b"}},
    {u"0x0405",
     u"Czech",
     {u"Opravdu chcete, aby syst\u00E9m", u"Re\u017Eim sp\u00E1nku", u"Hibernace", u"Vypnout",
      u"Nic ned\u011Blat"}},
    {u"0x0419",
     u"Russian",
     {u"\u0412\u044B \u0443\u0432\u0435\u0440\u0435\u043D\u044B?", u"\u0421\u043E\u043D",
      u"\u0413\u0438\u0431\u0435\u0440\u043D\u0430\u0446\u0438\u044F",
      u"\u0417\u0430\u0432\u0435\u0440\u0448\u0438\u0442\u044C",
      u"\u041D\u0438\u0447\u0435\u0433\u043E"}},
    {u"0x041f",
     u"Turkish",
     {u"Sisteminizin ger\u00E7ekten", u"Uyku", u"Haz\u0131rda bekleme", u"Kapat",
      u"Hi\u00E7bir \u015Fey yapma"}},
    {u"0x0804",
     u"ChineseSimplified",
     {u"\u786E\u5B9A\u8981\u8BA9\u7CFB\u7EDF", u"\u7761\u7720", u"\u4F11\u7720", u"\u5173\u673A",
      u"\u4E0D\u6267\u884C"}},
    {u"0x0404",
     u"ChineseTraditional",
     {u"\u78BA\u5B9A\u8981\u8B93\u7CFB\u7D71", u"\u7761\u7720", u"\u4F11\u7720", u"\u95DC\u6A5F",
      u"\u4E0D\u57F7\u884C"}},
    {u"0x0c04",
     u"ChineseHongKong",
     {u"\u78BA\u5B9A\u8981\u8B93\u7CFB\u7D71", u"\u7761\u7720", u"\u4F11\u7720", u"\u95DC\u6A5F",
      u"\u4E0D\u57F7\u884C"}},
    {u"0x0411",
     u"Japanese",
     {u"\u30B7\u30B9\u30C6\u30E0\u3092\u672C\u5F53\u306B", u"\u30B9\u30EA\u30FC\u30D7",
      u"\u4F11\u6B62\u72B6\u614B", u"\u30B7\u30E3\u30C3\u30C8\u30C0\u30A6\u30F3",
      u"\u4F55\u3082\u3057\u306A\u3044"}},
    {u"0x0412",
     u"Korean",
     {u"\uC2DC\uC2A4\uD15C\uC744 \uC815\uB9D0", u"\uC808\uC804", u"\uCD5C\uB300 \uC808\uC804",
      u"\uC2DC\uC2A4\uD15C \uC885\uB8CC", u"\uC544\uBB34 \uAC83\uB3C4 \uC548 \uD568"}},
};

constexpr char16_t kKeys[5][11] = {u"msg", u"Sleep", u"Hibernate", u"Shut_down", u"Do_nothing"};

// The i-th language of a file: the table's, then made-up ones past its end, each with its own
// identifier (keyed as the popup writes it: "0x0" and the identifier in hexadecimal) and
// section.
Language LanguageAt(std::size_t i, std::u16string* key, std::u16string* name) {
  const Language& known = kLanguages[i % std::size(kLanguages)];
  if (i < std::size(kLanguages)) return known;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x0%zx", 0x1000 + i);
  *key = std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
  *name = std::u16string(known.name) + u"_" + key->substr(2);
  return Language{key->c_str(), name->c_str(), {}};
}

// A language file of `count` languages; *last is the identifier of its last one.
std::string LanguageFileBytes(std::size_t count, LANGID* last) {
  std::u16string text = u"[LanID]\r\n";
  std::u16string key, name;
  for (std::size_t i = 0; i < count; ++i) {
    const Language l = LanguageAt(i, &key, &name);
    text += std::u16string(l.key) + u"=" + l.name + u"\r\n";
    const std::u16string_view id(l.key);
    *last = static_cast<LANGID>(std::stoul(std::string(id.begin(), id.end()), nullptr, 16));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Language l = LanguageAt(i, &key, &name);
    const Language& texts = kLanguages[i % std::size(kLanguages)];
    text += u"\r\n[" + std::u16string(l.name) + u"]\r\n";
    for (int k = 0; k < 5; ++k) text += std::u16string(kKeys[k]) + u"=" + texts.texts[k] + u"\r\n";
  }
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// The baseline: the file's bytes, read once.
std::size_t ReadBytesOnce(const std::filesystem::path& path, std::string& buffer) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::size_t got = std::fread(buffer.data(), 1, buffer.size(), f);
  std::fclose(f);
  return got;
}

void LoadLabelsOf(benchmark::State& state, bool newVersionEachTime) {
  platform::ScriptedHost host;
  platform::ScopedHost scope(host);
  host.WriteRegistry(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Kavo\\Kavo Halden]\r\n"
      "\"InstallPath\"=\"C:\\\\Program Files (x86)\\\\Kavo\\\\\"\r\n");
  LANGID last = 0;
  const std::string file = LanguageFileBytes(static_cast<std::size_t>(state.range(0)), &last);
  host.WriteFile("c/Program Files (x86)/Kavo/lan.inf", file);
  host.uiLanguage = last;
  const auto path = host.Root() / "c/Program Files (x86)/Kavo/lan.inf";
  const std::u16string expectedSleep =
      kLanguages[(state.range(0) - 1) % std::size(kLanguages)].texts[1];

  LabelSet labels;
  std::string buffer(file.size() + 1, '\0');
  bench::RatioSamples samples;
  // Times a second apart, in the past, so that each version is one the reader may keep.
  auto modified = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  for (auto _ : state) {
    if (newVersionEachTime) {
      modified += std::chrono::seconds(1);
      std::filesystem::last_write_time(path, modified);
    }
    const auto t0 = bench::Clock::now();
    LoadLabels(labels);
    const auto t1 = bench::Clock::now();
    benchmark::DoNotOptimize(ReadBytesOnce(path, buffer));
    const auto t2 = bench::Clock::now();
    benchmark::DoNotOptimize(labels.m_msgText);
    samples.Add(bench::Seconds(t0, t1), bench::Seconds(t1, t2));
    state.SetIterationTime(bench::Seconds(t0, t1));
  }
  if (labels.m_sleepText != expectedSleep) {
    state.SkipWithError("the last language's section was not read");
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  samples.Report(state, "ratio_to_read");
}
void BM_LoadLabels(benchmark::State& state) {
  LoadLabelsOf(state, false);
}
void BM_LoadLabelsNewVersion(benchmark::State& state) {
  LoadLabelsOf(state, true);
}
BENCHMARK(BM_LoadLabels)->Arg(1)->Arg(20)->Arg(200)->Arg(2000)->UseManualTime();
BENCHMARK(BM_LoadLabelsNewVersion)->Arg(200)->Arg(2000)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
