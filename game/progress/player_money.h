#pragma once
// The wallet: the player's money in the preference store, beside its check value. Every change
// goes through AddPlayerMoney and is stored at once. Plain class so that the garage's and the
// race's components can hold one; they call LoadMoney on creation and link moneyTxt to a label.
#include "engine/storage/prefs.h"

#include <functional>
#include <string>

namespace game {

class PlayerMoney {
public:
    // The amount. Other code reads it directly; only this class writes it.
    int playerMoney = 0;
    // Where the amount is shown, if linked: receives the amount's decimal text.
    std::function<void(const std::string&)> moneyTxt;

    // Reads and verifies the stored amount. A stored amount whose check value is missing or
    // wrong is taken as edited by hand: it becomes 0 and is stored again.
    void LoadMoney();
    // Stores the amount and its check value (both keys, every time) in one transaction, so
    // no crash or full disk keeps one without the other. False (logged) when the store
    // refused the write; the amount stays in memory and goes out with the next save.
    bool SaveMoney();
    // Changes the amount (negative to pay), stores it and refreshes the label. Never refuses:
    // callers check affordability first. The sum stops at the int range instead of wrapping.
    void AddPlayerMoney(int money);
    // A purchase: changes the amount and stores `alongside` (the unlock key, the selection)
    // in the same transaction as the amount and its check value. When the store refuses,
    // nothing is kept, the amount included, and false is returned: the player never pays for
    // something the store forgot, nor gets it for nothing.
    bool AddPlayerMoney(int money, const engine::Prefs::Batch& alongside);
    // The writes of SaveMoney for an amount: the amount and its check value.
    static engine::Prefs::Batch MoneyWrites(int amount);
    int GetPlayerMoney() const { return playerMoney; }

    // The decimal text the check value is computed from: "-" and digits, no grouping.
    static std::string MoneyText(int amount);

private:
    void ShowMoney();
};

} // namespace game
