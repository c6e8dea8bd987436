#pragma once

class LXmlHtmlDocument;

// Makes document HTML from outside inert before any page shows it: removes script and style
// elements, meta refresh and base, every event-handler attribute, srcdoc, script addresses
// (javascript:, vbscript:) in any attribute, and data: addresses except images on img.
// Returns how many elements and attributes were removed.
int cleanHtmlDocument(LXmlHtmlDocument &doc);
