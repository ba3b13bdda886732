/*
 * Gathers borrowed widget pointers so that SiteSection can work on forms of unrelated types. The
 * form's owner keeps the widgets, and the struct must not be used after they are destroyed.
 */
#pragma once

class QComboBox;
class QLineEdit;
class QPushButton;

// The widgets of an editor's site page, by their object names in the form.
struct SiteSectionWidgets
{
    // Null only until of() fills it; SiteSection uses these pointers without checking them.
    QLineEdit* txtSiteName = nullptr;
    QLineEdit* txtAddress1 = nullptr;
    QLineEdit* txtAddress2 = nullptr;
    QLineEdit* txtCity = nullptr;
    QComboBox* cmbStateProvince = nullptr;
    QLineEdit* txtZipCode = nullptr;
    QComboBox* cmbCountry = nullptr;
    QLineEdit* txtSiteDescription = nullptr;
    QLineEdit* txtGPS = nullptr;
    QComboBox* cmbLocationCode = nullptr;
    QPushButton* btnAddLocationCode = nullptr;
    QPushButton* btnEditLocationCode = nullptr;
    QPushButton* btnDeleteLocationCode = nullptr;

    // The same-named members of a generated form.
    template <typename Form>
    static SiteSectionWidgets of(const Form* ui)
    {
        // Copies the pointers as they are now, so the form's setupUi() must have run. A member
        // missing from the form fails to compile, but a new field left out here stays null.
        SiteSectionWidgets w;
        w.txtSiteName = ui->txtSiteName;
        w.txtAddress1 = ui->txtAddress1;
        w.txtAddress2 = ui->txtAddress2;
        w.txtCity = ui->txtCity;
        w.cmbStateProvince = ui->cmbStateProvince;
        w.txtZipCode = ui->txtZipCode;
        w.cmbCountry = ui->cmbCountry;
        w.txtSiteDescription = ui->txtSiteDescription;
        w.txtGPS = ui->txtGPS;
        w.cmbLocationCode = ui->cmbLocationCode;
        w.btnAddLocationCode = ui->btnAddLocationCode;
        w.btnEditLocationCode = ui->btnEditLocationCode;
        w.btnDeleteLocationCode = ui->btnDeleteLocationCode;
        return w;
    }
};
