/*
 * Makes the object on the first call and never deletes it.
 */
#include "Component/helper/AppHelper.h"

AppHelper* AppHelper::getInstance() {
    static AppHelper* instance = new AppHelper();
    return instance;
}
