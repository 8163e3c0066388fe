/*
 * Applies the language code, which must therefore be set before initPath.
 */
#include "persistence/FilePath.h"

#include "engine/FileUtils.hpp"

void FilePath::initPath() {
    engine::FileUtils::getInstance().setSearchPaths({m_languageType == 1 ? "CN" : "EN"});
}
