// The "transp" skin: moono-lisa's look with transparent editor chrome, so the editing area
// blends into the window that holds it.
CKEDITOR.skin.name = 'transp';
CKEDITOR.skin.ua_editor = '';
CKEDITOR.skin.ua_dialog = '';
CKEDITOR.skin.chameleon = function () {
    return '';
};
