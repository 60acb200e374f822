#pragma once
// The wallet: the player's money in the preference store, beside its check value. Every change
// goes through AddPlayerMoney and is stored at once. Plain class so that the garage's and the
// race's components can hold one; they call LoadMoney on creation and link moneyTxt to a label.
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
    // Stores the amount and its check value (both keys, every time).
    void SaveMoney();
    // Changes the amount (negative to pay), stores it and refreshes the label. Never refuses:
    // callers check affordability first. The sum stops at the int range instead of wrapping.
    void AddPlayerMoney(int money);
    int GetPlayerMoney() const { return playerMoney; }

    // The decimal text the check value is computed from: "-" and digits, no grouping.
    static std::string MoneyText(int amount);

private:
    void ShowMoney();
};

} // namespace game
