#include "engine/QorLanguage.h"

#include "platform/sc/sc.h"

CQorLanguage QorLanguage;

// A French console plays the Canadian (French) version; every other language the American one.
e_error_code CQorLanguage::ColdReset() {
    m_Language = SCGetLanguage() == SC_LANG_FRENCH ? LANGUAGE_Canadian : LANGUAGE_American;
    return RET_NO_ERROR;
}
