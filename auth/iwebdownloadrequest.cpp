#include "iwebdownloadrequest.h"

IWebDownloadRequest::~IWebDownloadRequest() = default;
