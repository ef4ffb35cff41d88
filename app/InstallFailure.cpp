/*
 * Gives the install-failure text for each language; the English text also serves any value outside
 * the three enumerators.
 */
#include "app/InstallFailure.h"

std::string InstallFailureMessage(UiLanguage language) {
    switch (language) {
    case UiLanguage::SimplifiedChinese: return "创建配置文件失败!";
    case UiLanguage::TraditionalChinese: return "創建配置文件失敗!";
    case UiLanguage::English: break;
    }
    return "Failed to create the configuration file!";
}
