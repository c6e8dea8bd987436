<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
    <context>
        <name>AlienMainToolbar</name>
        <message>
            <source>Web browser</source>
            <translation>Веб-браузер</translation>
        </message>
        <message>
            <source>Map</source>
            <translation>Карта</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Настройки</translation>
        </message>
        <message>
            <source>Help</source>
            <translation>Справка</translation>
        </message>
    </context>
    <context>
        <name>SelfMainToolbar</name>
        <message>
            <source>Web browser</source>
            <translation>Веб-браузер</translation>
        </message>
        <message>
            <source>Total synchronization app&lt;&gt;server</source>
            <translation>Полная синхронизация приложение&lt;&gt;сервер</translation>
        </message>
        <message>
            <source>Change/create account</source>
            <translation>Сменить/создать учётную запись</translation>
        </message>
        <message>
            <source>On/off "Online mode"</source>
            <translation>Вкл/выкл "Онлайн-режим"</translation>
        </message>
        <message>
            <source>Map</source>
            <translation>Карта</translation>
        </message>
        <message>
            <source>Document editors</source>
            <translation>Редакторы документов</translation>
        </message>
        <message>
            <source>Settings</source>
            <translation>Настройки</translation>
        </message>
        <message>
            <source>Help</source>
            <translation>Справка</translation>
        </message>
        <message>
            <source>Calendar</source>
            <translation>Календарь</translation>
        </message>
        <message>
            <source>IoT devices</source>
            <translation>IoT-устройства</translation>
        </message>
        <message>
            <source>Quotes</source>
            <translation>Цитаты</translation>
        </message>
        <message>
            <source>Desktop</source>
            <translation>Рабочий стол</translation>
        </message>
        <message>
            <source>Meteo servers</source>
            <translation>Метеосерверы</translation>
        </message>
    </context>
    <context>
        <name>ModeSwitchToolbar</name>
        <message>
            <source>Personal resources</source>
            <translation>Личные ресурсы</translation>
        </message>
        <message>
            <source>Service resources </source>
            <translation>Ресурсы сервиса </translation>
        </message>
        <message>
            <source>Buffer</source>
            <translation>Буфер</translation>
        </message>
        <message>
            <source>Knowledge databases</source>
            <translation>Базы знаний</translation>
        </message>
    </context>
    <context>
        <name>InfoDialog</name>
        <message>
            <source>About</source>
            <translation>О программе</translation>
        </message>
        <message>
            <source>Ok</source>
            <translation>Ок</translation>
        </message>
    </context>
    <context>
        <name>ZADEEditorSettingsWidget</name>
        <message>
            <source>Select language</source>
            <translation>Выберите язык</translation>
        </message>
        <message>
            <source>Show help pages</source>
            <translation>Показывать страницы справки</translation>
        </message>
        <message>
            <source>Objects view mode</source>
            <translation>Режим отображения объектов</translation>
        </message>
        <message>
            <source>Editor font size (applied after restart)</source>
            <translation>Размер шрифта редактора (применяется после перезапуска)</translation>
        </message>
        <message>
            <source>Use system defaults</source>
            <translation>Использовать системные настройки</translation>
        </message>
        <message>
            <source>Additional web search engines</source>
            <translation>Дополнительные поисковые системы</translation>
        </message>
        <message>
            <source>Proxy settings</source>
            <translation>Настройки прокси</translation>
        </message>
        <message>
            <source>Octave server host and port</source>
            <translation>Адрес и порт сервера Octave</translation>
        </message>
        <message>
            <source>Start the Octave server on this computer when none is running there</source>
            <translation>Запускать сервер Octave на этом компьютере, когда там нет запущенного</translation>
        </message>
        <message>
            <source>Storages</source>
            <translation>Хранилища</translation>
        </message>
        <message>
            <source>Upload plugins settings</source>
            <translation>Настройки модулей загрузки</translation>
        </message>
        <message>
            <source>Configure plugin</source>
            <translation>Настроить модуль</translation>
        </message>
    </context>
    <context>
        <name>DiskStoragesController</name>
        <message>
            <source>Find existing on disk</source>
            <translation>Найти существующее на диске</translation>
        </message>
        <message>
            <source>Create</source>
            <translation>Создать</translation>
        </message>
        <message>
            <source>Remove (files are not deleted)</source>
            <translation>Убрать (файлы не удаляются)</translation>
        </message>
        <message>
            <source>Delete storage?</source>
            <translation>Удалить хранилище?</translation>
        </message>
        <message>
            <source>Are you sure?</source>
            <translation>Вы уверены?</translation>
        </message>
    </context>
    <context>
        <name>ITypesConfig</name>
        <message>
            <source>unknown document type</source>
            <translation>неизвестный тип документа</translation>
        </message>
        <message>
            <source>internal error</source>
            <translation>внутренняя ошибка</translation>
        </message>
        <message>
            <source>can't open file</source>
            <translation>не удаётся открыть файл</translation>
        </message>
        <message>
            <source>can't write file</source>
            <translation>не удаётся записать файл</translation>
        </message>
        <message>
            <source>can't read document archive</source>
            <translation>не удаётся прочитать архив документа</translation>
        </message>
        <message>
            <source>can't read document package</source>
            <translation>не удаётся прочитать пакет документа</translation>
        </message>
        <message>
            <source>document package has no readable content</source>
            <translation>в пакете документа нет читаемого содержимого</translation>
        </message>
        <message>
            <source>note file is not UTF-8 text</source>
            <translation>файл заметки не является текстом UTF-8</translation>
        </message>
        <message>
            <source>bookmark file is not a picture</source>
            <translation>файл закладки не является изображением</translation>
        </message>
        <message>
            <source>can't save graphic data</source>
            <translation>не удаётся сохранить данные графика</translation>
        </message>
        <message>
            <source>can't save math data</source>
            <translation>не удаётся сохранить математические данные</translation>
        </message>
        <message>
            <source>can't save todo data</source>
            <translation>не удаётся сохранить список дел</translation>
        </message>
        <message>
            <source>can't parse graphic file</source>
            <translation>не удаётся разобрать файл графика</translation>
        </message>
        <message>
            <source>can't parse math file</source>
            <translation>не удаётся разобрать математический файл</translation>
        </message>
        <message>
            <source>can't parse todo file</source>
            <translation>не удаётся разобрать файл списка дел</translation>
        </message>
        <message>
            <source>can't parse iot dashboard file</source>
            <translation>не удаётся разобрать файл IoT-панели</translation>
        </message>
        <message>
            <source>can't create graphic file</source>
            <translation>не удаётся создать файл графика</translation>
        </message>
        <message>
            <source>can't create math file</source>
            <translation>не удаётся создать математический файл</translation>
        </message>
        <message>
            <source>can't create todo file</source>
            <translation>не удаётся создать файл списка дел</translation>
        </message>
        <message>
            <source>Can't upload document's images: </source>
            <translation>Не удаётся выгрузить изображения документа: </translation>
        </message>
        <message>
            <source>Can't download document's images: </source>
            <translation>Не удаётся загрузить изображения документа: </translation>
        </message>
    </context>
    <context>
        <name>DocEditorsTabWidget</name>
        <message>
            <source>Tile</source>
            <translation>Упорядочить</translation>
        </message>
        <message>
            <source>Expand as a separated window</source>
            <translation>Открыть в отдельном окне</translation>
        </message>
        <message>
            <source>Stay on top</source>
            <translation>Поверх всех окон</translation>
        </message>
        <message>
            <source>Back to tabs</source>
            <translation>Вернуть во вкладки</translation>
        </message>
        <message>
            <source>Can't save document</source>
            <translation>Не удалось сохранить документ</translation>
        </message>
        <message>
            <source>%1

Close the document anyway? Its changes will be lost.</source>
            <translation>%1

Всё равно закрыть документ? Его изменения будут потеряны.</translation>
        </message>
    </context>
    <context>
        <name>CatEditorsTabWidget</name>
        <message>
            <source>Tile</source>
            <translation>Упорядочить</translation>
        </message>
        <message>
            <source>Create category</source>
            <translation>Создать категорию</translation>
        </message>
    </context>
    <context>
        <name>FastAccessWidget</name>
        <message>
            <source>Local favorite documents</source>
            <translation>Локальные избранные документы</translation>
        </message>
        <message>
            <source>Synchronized favorite documents</source>
            <translation>Синхронизируемые избранные документы</translation>
        </message>
        <message>
            <source>Local favorite categories</source>
            <translation>Локальные избранные категории</translation>
        </message>
        <message>
            <source>Synchronized favorite categories</source>
            <translation>Синхронизируемые избранные категории</translation>
        </message>
        <message>
            <source>Last created documents</source>
            <translation>Последние созданные документы</translation>
        </message>
        <message>
            <source>Delete</source>
            <translation>Удалить</translation>
        </message>
        <message>
            <source>Edit properties</source>
            <translation>Изменить свойства</translation>
        </message>
        <message>
            <source>Upload to server</source>
            <translation>Загрузить на сервер</translation>
        </message>
        <message>
            <source>Download from server</source>
            <translation>Скачать с сервера</translation>
        </message>
        <message>
            <source>Remove from favorites</source>
            <translation>Убрать из избранного</translation>
        </message>
        <message>
            <source>Search document</source>
            <translation>Найти документ</translation>
        </message>
        <message>
            <source>Copy to buffer</source>
            <translation>Копировать в буфер</translation>
        </message>
        <message>
            <source>Manage backups</source>
            <translation>Резервные копии</translation>
        </message>
        <message>
            <source>Sure?</source>
            <translation>Вы уверены?</translation>
        </message>
        <message>
            <source>Remove document?</source>
            <translation>Удалить документ?</translation>
        </message>
        <message>
            <source>Remove category?</source>
            <translation>Удалить категорию?</translation>
        </message>
        <message>
            <source>Warning!</source>
            <translation>Внимание!</translation>
        </message>
        <message>
            <source>Can't remove document: </source>
            <translation>Не удалось удалить документ: </translation>
        </message>
        <message>
            <source>Can't remove category: </source>
            <translation>Не удалось удалить категорию: </translation>
        </message>
        <message>
            <source>Can't save favorites: </source>
            <translation>Не удалось сохранить избранное: </translation>
        </message>
    </context>
    <context>
        <name>BufferViewer</name>
        <message>
            <source>Remove</source>
            <translation>Удалить</translation>
        </message>
    </context>
    <context>
        <name>KnowledgeDbViewer</name>
        <message>
            <source>Select database</source>
            <translation>Выбрать базу</translation>
        </message>
        <message>
            <source>Syncronize</source>
            <translation>Синхронизировать</translation>
        </message>
        <message>
            <source>Disconnect</source>
            <translation>Отключить</translation>
        </message>
        <message>
            <source>Knowledge database</source>
            <translation>База знаний</translation>
        </message>
        <message>
            <source>Can't open the knowledge database "%1": %2</source>
            <translation>Не удалось открыть базу знаний «%1»: %2</translation>
        </message>
        <message>
            <source>unknown error</source>
            <translation>неизвестная ошибка</translation>
        </message>
        <message>
            <source>Can't disconnect the knowledge database: %1</source>
            <translation>Не удалось отключить базу знаний: %1</translation>
        </message>
    </context>
    <context>
        <name>AlienObjectsController</name>
        <message>
            <source>Search error</source>
            <translation>Ошибка поиска</translation>
        </message>
        <message>
            <source>Save local copy</source>
            <translation>Сохранить локальную копию</translation>
        </message>
        <message>
            <source>Next page</source>
            <translation>Следующая страница</translation>
        </message>
        <message>
            <source>Previous page</source>
            <translation>Предыдущая страница</translation>
        </message>
    </context>
    <context>
        <name>SimpleSearchForAlienStories</name>
        <message>
            <source>Search documents</source>
            <translation>Поиск документов</translation>
        </message>
        <message>
            <source>Search knowledge databases</source>
            <translation>Поиск в базах знаний</translation>
        </message>
        <message>
            <source>Last notes</source>
            <translation>Последние заметки</translation>
        </message>
        <message>
            <source>Search: </source>
            <translation>Поиск: </translation>
        </message>
        <message>
            <source>Search</source>
            <translation>Найти</translation>
        </message>
        <message>
            <source>Searching error</source>
            <translation>Ошибка поиска</translation>
        </message>
        <message>
            <source>Empty search query</source>
            <translation>Пустой поисковый запрос</translation>
        </message>
        <message>
            <source>Close</source>
            <translation>Закрыть</translation>
        </message>
    </context>
    <context>
        <name>OSMaps::CollectTilesWidget</name>
        <message>
            <source>Collect %1 tiles (near %2 Kb)?</source>
            <translation>Собрать тайлов: %1 (около %2 Кб)?</translation>
        </message>
    </context>
</TS>
