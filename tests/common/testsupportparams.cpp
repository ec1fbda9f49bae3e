// Apart from testsupport.cpp so that only the tests that load parameters
// link the parameter code.
#include "tests/common/testsupport.h"

#include "app/messagetable.h"
#include "app/params/parametermanager.h"
#include "app/params/sysparams.h"

namespace TestSupport {

bool loadFactoryParameters()
{
    fillMessageTable();
    g_languageIndex = 0;
    if (!copyFactoryDatabases())
        return false;
    ParameterManager::instance()->loadParams();
    g_liveParams = ParameterManager::instance()->liveParams;
    g_workingParams = ParameterManager::instance()->workingParams;
    return true;
}

} // namespace TestSupport
