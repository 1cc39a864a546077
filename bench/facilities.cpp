// The town facilities on their hot paths, each against an absolute target: a whole shop frame
// (update and paint) over the wares and over carried items with a selling-price formula, the
// ware list's fill over a thousand items, an NPC's message choice over two hundred messages,
// and deleting a character among 500 with 100 parties. Offscreen, fixed-width text, 640 x 480.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/character.h"
#include "database/flag_database.h"
#include "database/item_database.h"
#include "database/npc_list.h"
#include "database/party.h"
#include "foundation/xml_parser.h"
#include "game/menus/menu_windows.h"
#include "game/menus/party_status_window.h"
#include "game/menus/shop_item_list.h"
#include "game/menus/shop_window.h"
#include "game/menus/training_grounds_window.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "media/graphics.h"
#include "figure_report.h"
#include "median_time.h"
#include "platform/recording_notifier.h"
#include "script/formula_calculator.h"

namespace {

// Loads a list singleton from XML text. The list type cannot be deduced and must be named by the
// caller. Text that does not parse leaves the list as it was, without a message.
template <class List>
void fill(const std::u16string& text) {
    XMLParser parser;
    if (parser.parse(text)) List::getInstance().readXml(parser.getRootElement(), 0);
}

// std::to_string yields only ASCII characters here, so widening each char to char16_t gives the
// right text.
std::u16string number(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// Item i costs 10 + i with a stock of 3, and the types cycle through 0 to 8, so the wares are a
// mix of types with distinct prices.
void fillItems(int count) {
    std::u16string text = u"<Items>";
    for (int i = 0; i < count; ++i)
        text += u"<data id=\"" + number(i) + u"\" name=\"Item " + number(i) + u"\" type=\"" + number(i % 9) +
                u"\" price=\"" + number(10 + i) + u"\" stock=\"3\" equipmentFlags=\"1\"/>";
    fill<MyrItemList>(text + u"</Items>");
}

// Reads the characters first, then the parties whose characterIDs refer to them. Only party 0 is
// active.
void fillRoster(int characters, int parties) {
    std::u16string text = u"<CharacterList>";
    for (int i = 0; i < characters; ++i)
        text += u"<Character name=\"C" + number(i) + u"\" HP=\"5\" maxHP=\"5\" party=\"-1\" gold=\"100\"/>";
    fill<MyrCharacterList>(text + u"</CharacterList>");
    text = u"<PartyList>";
    for (int p = 0; p < parties; ++p) {
        text += u"<Party id=\"" + number(p) + u"\" active=\"" + (p == 0 ? u"1" : u"0") + u"\" characterIDs=\"";
        // Four consecutive characters per party, wrapped at the roster's size, then two -1
        // entries. With 500 characters and 100 parties, party 99 holds 396 to 399 and the last 100
        // characters belong to no party.
        for (int slot = 0; slot < 4; ++slot) text += number((p * 4 + slot) % characters) + u",";
        text += u"-1,-1\"/>";
    }
    fill<MyrPartyList>(text + u"</PartyList>");
}

// Builds an NPC whose messages each carry a flag, a gold and an item condition. Even messages name
// flag 0 and odd ones flag 1, the two flags main defines with values 0 and 1. The gold amount is
// the message's own index.
NPC makeNpc(int messages) {
    std::u16string text = u"<NPC id=\"0\">";
    for (int i = 0; i < messages; ++i)
        text += u"<message id=\"" + number(i) + u"\" type=\"" + number(i % 5) + u"\"><Condition id=\"10\" flagEnabled=\"1\" "
                u"flagId=\"" + number(i % 2) + u"\" flagValue=\"0\"/><Condition id=\"20\" gold=\"" + number(i) +
                u"\"/><Condition id=\"30\" giveItemId=\"" + number(i % 7) + u"\"/><![CDATA[text]]></message>";
    XMLParser parser;
    NPC npc;
    if (parser.parse(text + u"</NPC>")) npc.readXml(*parser.getRootElement());
    // Every message starts out marked as read, so the searches begin from one uniform state.
    for (NPC::Message& message : npc.getMessages()) message.setRead(true);
    return npc;
}

// A shop with Gorm shopping, in the list of that state.
std::unique_ptr<game::ShopWindow> openShop(int state) {
    // The item, character and party lists must be filled before this call, since the shop takes
    // the active party and character 0 from them.
    auto shop = std::make_unique<game::ShopWindow>();
    shop->setFocused(true);
    game::PartyStatusWindow::getInstance().setParty(getActiveParty());
    auto& members = shop->getItemList();
    MyrCharacter* gorm = MyrCharacterList::getInstance().get(0);
    // Slots 0 to 7 receive items 1 to 8, which gives the sell list something to show. Even the
    // smallest item list made by main, with ids 0 to 9, contains them.
    for (int slot = 0; slot < 8; ++slot) gorm->setItemSlot(slot, static_cast<uint8_t>(1 + slot), 0);
    (void)members;
    // Enter as the first member, then go to the state's list.
    shop->setState(game::ShopWindow::MainMenu);
    // The ware list is filled by hand for the shopping character before the shop switches to it.
    // The other states are entered by setState alone.
    if (state == game::ShopWindow::BuyList) {
        shop->getItemList().fill(gorm, 0);
        shop->setState(game::ShopWindow::BuyList);
    } else {
        shop->setState(state);
    }
    return shop;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    platform::setNotifier(std::make_shared<platform::RecordingNotifier>());
    // A fixed width of 10 per character keeps text layout independent of the fonts installed on
    // the machine.
    game::setTextMeasurer(std::make_shared<game::FixedWidthMeasurer>(10));
    benchmark::Initialize(&argc, argv);
    // The menu windows are installed before openShop uses the party status window.
    game::installMenuWindows();
    fill<FlagDatabase>(u"<FlagList><Flag id=\"0\" value=\"0\"/><Flag id=\"1\" value=\"1\"/></FlagList>");
    Graphics screen(640, 480);
    auto report = [](const char* what, double us, double targetUs) { reportFigure(what, us, targetUs, "us"); };

    fillItems(benchSize(1000, 10));
    MyrCharacter shopper;
    game::ShopItemList list;
    // Measures the list alone, with a default character and no window. A median keeps single slow
    // samples from deciding the figure.
    report("ShopItemList::fill over 1,000 items", medianMicroseconds(201, [&] { list.fill(&shopper, 0); }), 50);

    // Replaces the large list's data for the shop frames. openShop passes item ids as uint8_t,
    // whose largest value is 255.
    fillItems(benchSize(255, 10));
    // Eight characters in two parties: 0 to 3 in the active one, 4 to 7 in the other.
    fillRoster(8, 2);
    {
        // The inner block destroys this shop before the next one is opened on the sell list.
        auto shop = openShop(game::ShopWindow::BuyList);
        report("shop frame in the ware list (update + paint)", medianMicroseconds(101, [&] {
                   shop->update();
                   shop->paint(screen);
               }), 1500);
    }
    // A formula that pays a quarter plus the stock, from a scratch project folder.
    const std::filesystem::path project = std::filesystem::temp_directory_path() / "bench_facilities";
    std::filesystem::create_directories(project / "Scripts");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the formula is needed. An item with price 12 and stock 3 sells for 12 / 4 + 3 = 6.
    std::ofstream(project / "Scripts" / "Formula.txt")
        << "function Shop_sellingPrice(id, price, stock, unidentified) { return price / 4 + stock; }\n";
    // Kept so that the working directory can be put back once the formula has been measured.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(project);
    // Dropped after the directory change and before the shop opens, so that no calculator set up
    // earlier is used in place of the scratch formula.
    CalculatorManager::getInstance().clear();
    {
        auto shop = openShop(game::ShopWindow::SellList);
        report("shop frame in the sell list (update + paint)", medianMicroseconds(101, [&] {
                   shop->update();
                   shop->paint(screen);
               }), 2000);
        // Item 1 has price 11 and stock 3 and is also in the character's first slot.
        const MyrItemModel& item = *MyrItemList::getInstance().get(1);
        // The sell list asks it for every row each frame: 1,000 rows within a millisecond.
        report("one Shop_sellingPrice call",
               medianMicroseconds(101, [&] { benchmark::DoNotOptimize(game::getSellingPrice(item, false)); }), 1);
    }
    std::filesystem::current_path(before);

    NPC npc = makeNpc(benchSize(200, 5));
    report("NPC::findMessage over 200 messages", medianMicroseconds(201, [&] { benchmark::DoNotOptimize(npc.findMessage(1)); }), 20);
    report("NPC::findGoldMessage over 200 messages",
           medianMicroseconds(201, [&] { benchmark::DoNotOptimize(npc.findGoldMessage(150)); }), 20);
    report("NPC::findItemMessage over 200 messages",
           medianMicroseconds(201, [&] { benchmark::DoNotOptimize(npc.findItemMessage(3)); }), 20);

    double deleteUs = 0;
    const int rounds = benchSize(21, 1);
    for (int round = 0; round < rounds; ++round) {
        // A deletion changes the roster, so it is rebuilt for each round, outside the measured
        // call.
        fillRoster(benchSize(500, 10), benchSize(100, 2));
        // One sample per round, because the same deletion cannot be repeated on one roster. Adding
        // each divided by the rounds gives the mean over 21. Character 250 is in the middle of the
        // roster and a member of party 62, since 62 * 4 + 2 = 250.
        deleteUs += medianMicroseconds(1, [] { game::deleteRosterCharacter(benchSize(250, 5)); }) / rounds;
    }
    report("deleting a character among 500 with 100 parties", deleteUs, 1000);
    return figureStatus();
}
