#pragma once

#include "platform/scene/SceneSlot.h"
#include "platform/ui/Ui.h"

#include <string>

namespace Quillnest::Cor::Money {

// The single owner of both balances: shows them, pulses them and saves them on every change.
class Wallet final : public Platform::Component {
public:
    static Platform::SceneSlot<Wallet> Instance;

    Platform::Handle<Platform::UiText> textAmmountMoney;
    Platform::Handle<Platform::PunchTween> punchMoney;
    int ammountMoney = 0;
    Platform::Handle<Platform::UiText> textAmmountCrystall;
    Platform::Handle<Platform::PunchTween> punchCrystall;
    int ammountCrystall = 0;

    int Money() const { return ammountMoney; }
    int Crystall() const { return ammountCrystall; }
    void MoneyPlus(int number);
    void MoneyMinus(int number);
    void CrystallPlus(int number);
    void CrystallMinus(int number);

    void Awake() override { Instance.Set(*this); }
    void Start() override;

    // The label text of a balance: digits up to 999, the suffix form from 1000 on.
    static std::string BalanceText(int ammount);
    // The value divided by 1000 until below 1000, with at most two decimals (rounded, trailing
    // zeros and a bare point dropped, "." as the separator), then the suffix of that many
    // divisions: "1.5K", "2.35M".
    static std::string GetSuffixValue(float value);

private:
    void Change(int& balance, long long delta, const Platform::Handle<Platform::PunchTween>& punch,
                const Platform::Handle<Platform::UiText>& label);
    static void ResourceText(const Platform::Handle<Platform::UiText>& label, int ammount);
    void Load();
    void Save();
};

} // namespace Quillnest::Cor::Money
