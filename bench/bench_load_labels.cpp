// The cost of loading the option dialog's texts: one LoadLabels against a 20-language UTF-16
// language file, as a ratio to reading the same file's bytes once. The interface language is
// the file's last section, so every lookup walks the whole file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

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

std::string LanguageFileBytes() {
  std::u16string text = u"[LanID]\r\n";
  for (const Language& l : kLanguages) text += std::u16string(l.key) + u"=" + l.name + u"\r\n";
  for (const Language& l : kLanguages) {
    text += u"\r\n[" + std::u16string(l.name) + u"]\r\n";
    for (int k = 0; k < 5; ++k) text += std::u16string(kKeys[k]) + u"=" + l.texts[k] + u"\r\n";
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

void BM_LoadLabels(benchmark::State& state) {
  platform::ScriptedHost host;
  platform::ScopedHost scope(host);
  host.WriteRegistry(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Kavo\\Kavo Halden]\r\n"
      "\"InstallPath\"=\"C:\\\\Program Files (x86)\\\\Kavo\\\\\"\r\n");
  const std::string file = LanguageFileBytes();
  host.WriteFile("c/Program Files (x86)/Kavo/lan.inf", file);
  host.uiLanguage = 0x0412;  // the last section of the file
  const auto path = host.Root() / "c/Program Files (x86)/Kavo/lan.inf";

  LabelSet labels;
  std::string buffer(file.size() + 1, '\0');
  double loadSeconds = 0;
  double readSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    LoadLabels(labels);
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(ReadBytesOnce(path, buffer));
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(labels.m_msgText);
    double load = std::chrono::duration<double>(t1 - t0).count();
    loadSeconds += load;
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(load);
  }
  if (labels.m_sleepText != std::u16string(u"\uC808\uC804")) {
    state.SkipWithError("the Korean section was not read");
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.counters["ratio_to_read"] = readSeconds > 0 ? loadSeconds / readSeconds : 0;
}
BENCHMARK(BM_LoadLabels)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
