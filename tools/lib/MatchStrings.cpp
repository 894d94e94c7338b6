#include "tools/lib/MatchStrings.h"

#include <algorithm>
#include <map>

#include "GameTables.h"
#include "engine/SymbolTrans.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "tools/lib/YamlReader.h"

namespace {

constexpr int32_t SINGLE_SYMBOLS[] = {
    2748,                                                        // the reversal notice
    2811,                                                        // the loading word
    2726, 2730, 2731, 2732, 2733, 2734, 2735, 2736, 2737, 2738,  // dialog buttons
    2739, 2845,                                                  // confirmation prompt, cancel
    3039, 3043, 3056, 3057, 3058, 3059, 74927,                   // story progress: match types
    26627, 73678,                                                // story progress: labels
    53208, 53210,                                                // the match's warnings
    2740, 2742, 2852, 2853,                                      // prompts: back and the mode prompts' texts
    2744, 35724, 35725, 35726, 35727, 8495, 35728,               // pause menu: title and rows
    8501, 8502, 8503, 8504, 28042, 74922, 8476, 8477,            // sound and gameplay options
    2783, 2786, 58159,                                           // pause menu: the questions
    2759, 2760, 2761, 2762, 2763, 2764,                          // options window: captions,
    2766, 2767, 2768, 2769, 2770, 2771, 2773, 2774,              // help texts and toggle values
    35719, 35720, 35721, 35729, 35734, 73543,                    // post-match: row labels, end menu
    43883, 43884, 43885, 43886};                                 // post-match: medal names
// The front end's texts: the start screen's prompts; controller select; arena select's title and rule
// descriptions; the main menu's titles, entries and descriptions; its slot window and messages; player
// select's prompts, locked text and classes; the keyboard's message, prompt and legend; the difficulty.
constexpr int32_t FRONTEND_SYMBOLS[] = {
    44020, 44021,                                                        // start prompt
    35743, 35744, 35745, 8480, 74925,                                    // controller select
    35741, 8470, 8471, 8472, 8473, 8474, 8475, 8478, 8479, 16269,        // arena select
    3019, 3020, 3022, 3023, 3024, 3025, 3026, 3027, 3028, 3030, 3031, 3032, 3033, 16474,  // main menu
    3037, 3038, 3039, 3041, 3042, 3043, 3044, 3045, 3047, 3048, 3049,    // exhibition
    3050, 3055, 3056, 3057, 3058, 3059, 3061, 3062, 3063, 3064, 3065, 3067, 35742,  // match kinds
    8487, 8488, 73481, 73482,                                            // campaign
    8450, 8451, 8452, 8453, 8454, 8455, 8456, 8457, 8458, 8459, 26632, 26633, 8462, 8463, 8464, 8465,
    16448, 16449, 16450, 16451, 16452, 16453, 16454, 16455, 16456, 16457, 26634, 26635,
    16460, 16461, 16462, 16463,                                          // Duelcast events
    8481, 8482, 8483, 16464, 16465, 16466,                               // create mode
    8493, 8494, 8495, 8496, 8497, 8498, 8499, 8501, 8502, 8503, 8504, 8505, 8506, 8507, 8508,  // options
    28039, 28040, 35758, 28042, 2763, 28043, 28044, 35759, 28046, 2770,  // gameplay options
    30469, 30470, 30471, 30472, 16468,                                   // extras
    44016, 44017, 56137, 56138, 56139, 56140, 56141, 53210, 8489, 35752, 35753,  // slot window, messages
    47805, 47806, 47807, 2913, 59608, 59609, 59610, 59611,               // player select
    74930, 74931, 49989, 19940, 19941, 19942, 19943,                     // keyboard
    35760, 35761, 35762, 2773, 2774, 8476, 8477,                         // gameplay option values
    26628, 26629, 26630};                                                // Ascentia paths' descriptions
// The controls screen's texts: action names, descriptions, and the buttons of the remote, the pad and
// the classic controller, one symbol per row from each base.
constexpr int32_t CONTROLS_BASES[5] = {64112, 64152, 64191, 66605, 66644};
constexpr int32_t CONTROLS_ROWS = 39;

}  // namespace

const std::vector<MatchStringNeed>& MatchStringNeeds() {
    static const std::vector<MatchStringNeed> needs = [] {
        std::vector<MatchStringNeed> n;
        for (int32_t s : SINGLE_SYMBOLS) n.push_back({s, false});
        // The help hints' titles and messages, as the game's hint table names them.
        for (const HelpMessageDef& hint : HelpMessageList) {
            n.push_back({int32_t(hint.m_Title & ~SYMBOL_ID_FLAG), hint.m_ID >= HELP_FIRST_MULTI_TITLE});
            n.push_back({int32_t(hint.m_Message & ~SYMBOL_ID_FLAG), hint.m_Message == HELP_MULTI_MESSAGE});
        }
        // The loading tips: every title and description the game's tip tables name.
        for (const uint32_t* table : {CoachingTips_Title_StringId, CoachingTips_Description_StringId})
            for (int tip = 0; tip < NUM_COACHING_TIPS; ++tip) n.push_back({int32_t(table[tip] & ~SYMBOL_ID_FLAG), false});
        for (uint32_t symbol : CoachingTips_Description_Wii_ControllerSpecific_StringId)
            n.push_back({int32_t(symbol & ~SYMBOL_ID_FLAG), false});
        // The winner banner's ways of winning.
        for (int32_t id : MarqueeMatchWinTypeStringID) n.push_back({int32_t(uint32_t(id) & ~SYMBOL_ID_FLAG), false});
        for (int32_t s : FRONTEND_SYMBOLS) n.push_back({s, false});
        // The names of the player select cells without a wrestler (the wrestlers' are the roster's names).
        for (int cell = 0; cell < PLAYER_SELECT_ENTRY_COUNT; ++cell)
            if (PlayerSelectIndex[cell] < 1 || PlayerSelectIndex[cell] > ROSTER_WRESTLER_COUNT)
                if (const uint32_t id = PlayerSelectPortraitIndex[cell]) n.push_back({int32_t(id & ~SYMBOL_ID_FLAG), false});
        for (int32_t base : CONTROLS_BASES)
            for (int32_t row = 0; row < CONTROLS_ROWS; ++row) n.push_back({base + row, false});
        std::sort(n.begin(), n.end(), [](const MatchStringNeed& a, const MatchStringNeed& b) { return a.symbol < b.symbol; });
        // A tip's first description is also its remote variant.
        n.erase(std::unique(n.begin(), n.end(),
                            [](const MatchStringNeed& a, const MatchStringNeed& b) { return a.symbol == b.symbol; }),
                n.end());
        return n;
    }();
    return needs;
}

namespace {

// The text of `node` in the game's one-byte characters: the file is UTF-8, and the characters U+0080 to
// U+00FF (written "\x80" to "\xFF" in a quoted text) become the bytes 0x80 to 0xFF, among them the button
// icons 0x80 to 0x9F that the fonts draw from the controller's icon font. Any other character is refused.
std::string GameText(const YamlReader& in, const YAML::Node& node) {
    const std::string utf8 = in.Text(node, "text");
    std::string text;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const uint8_t c = uint8_t(utf8[i]);
        if (c < 0x80) {
            text += char(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() && (uint8_t(utf8[i + 1]) & 0xC0) == 0x80) {
            text += char(((c & 0x03) << 6) | (uint8_t(utf8[++i]) & 0x3F));
        } else {
            in.Fail(node, "a text may hold only the characters U+0000 to U+00FF");
        }
    }
    return text;
}

}  // namespace

bool MatchStringsLoad(const std::string& path, std::vector<MatchString>* strings, std::string* error) {
    YamlReader in(path);
    try {
        const YAML::Node root = in.Load();
        if (!root.IsMap()) in.Fail(root, "the file must map symbols to texts");
        std::map<int32_t, int> seen;
        for (const auto& pair : root) {
            MatchString s;
            s.symbol = int32_t(in.Int(pair.first, 1, 0xFFFFF, "symbol"));
            if (seen.count(s.symbol))
                in.Fail(pair.first, "symbol " + std::to_string(s.symbol) + " is given twice (first on line " +
                                        std::to_string(seen[s.symbol]) + ")");
            seen[s.symbol] = pair.first.Mark().line + 1;
            if (pair.second.IsSequence()) {
                if (pair.second.size() != 3)
                    in.Fail(pair.second, "symbol " + std::to_string(s.symbol) +
                                             ": a run has three texts (remote, pad, classic), not " +
                                             std::to_string(pair.second.size()));
                for (const YAML::Node& t : pair.second) s.texts.push_back(GameText(in, t));
            } else {
                s.texts.push_back(GameText(in, pair.second));
            }
            strings->push_back(std::move(s));
        }
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    return true;
}

bool MatchStringsLayout(const std::vector<MatchString>& texts,
                        const std::vector<std::pair<int32_t, std::string>>& names,
                        const std::vector<MatchStringNeed>& needs, MatchStringTable* table, std::string* error) {
    std::map<int32_t, std::vector<std::string>> bySymbol;
    for (const MatchString& s : texts) {
        if (!bySymbol.emplace(s.symbol, s.texts).second) {
            *error = "symbol " + std::to_string(s.symbol) + " is given twice";
            return false;
        }
    }
    for (const auto& [symbol, name] : names) {
        if (!bySymbol.emplace(symbol, std::vector<std::string>{name}).second) {
            *error = "the roster name \"" + name + "\" takes symbol " + std::to_string(symbol) +
                     ", which already has a text";
            return false;
        }
    }
    for (const MatchStringNeed& need : needs) {
        const auto it = bySymbol.find(need.symbol);
        if (it == bySymbol.end()) {
            *error = "symbol " + std::to_string(need.symbol) + " has no text, and the game needs it";
            return false;
        }
        if (need.run && it->second.size() != 3) {
            *error = "symbol " + std::to_string(need.symbol) +
                     " must be a run of three texts (remote, pad, classic): the game reads it so";
            return false;
        }
    }
    table->strings.clear();
    table->symbols.clear();
    for (const auto& [symbol, list] : bySymbol) {
        table->symbols.emplace_back(symbol, int32_t(table->strings.size()));
        table->strings.insert(table->strings.end(), list.begin(), list.end());
    }
    // A string id keeps the index in its low 16 bits.
    if (table->strings.size() > 0x10000) {
        *error = std::to_string(table->strings.size()) + " texts: a string table holds at most 65536";
        return false;
    }
    return true;
}

bool MatchStringsAddSymbols(const MatchStringTable& table, std::vector<int32_t>* values, std::string* error) {
    for (const auto& [symbol, index] : table.symbols) {
        if (values->size() <= size_t(symbol)) values->resize(size_t(symbol) + 1, -1);
        int32_t& v = (*values)[size_t(symbol)];
        if (v != -1) {
            *error = "symbol " + std::to_string(symbol) + " has a text but already stands for a sound or an animation";
            return false;
        }
        v = MATCH_STRING_TABLE_ID << 16 | index;
    }
    return true;
}
